/*
 * Opens a database, runs SQL on it and caches compiled statements by their text. The connection
 * owns those handles until it closes; a Statement only borrows one. Failures to open, run or
 * prepare surface as SqliteError.
 */
#include "engine/sqlite/SqliteConnection.h"

#include <sqlite3.h>

namespace engine::sqlite {

Connection::Connection(const std::string& file, int flags) {
    if (flags == 0) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "cannot open";
        const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
        // SQLite usually hands back a handle even when opening fails, and a throwing constructor
        // skips the destructor, so it is closed here, after message and code were read from it.
        sqlite3_close(db);
        throw SqliteError(message, code);
    }
    sqlite3_extended_result_codes(db, 1);
}

Connection::~Connection() {
    // sqlite3_close refuses with SQLITE_BUSY while statements remain unfinalized.
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void Connection::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw SqliteError(text, sqlite3_extended_errcode(db));
    }
}

sqlite3_stmt* Connection::Prepared(std::string_view sql) {
    const auto it = statements.find(sql);
    if (it != statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        Fail();
    }
    // Reached only on success, so a failed prepare is never cached.
    statements.emplace(std::string(sql), stmt);
    return stmt;
}

void Connection::Fail() const {
    throw SqliteError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

// Ignores its own failure, so InTransaction rethrows the body's exception.
void Connection::Rollback() noexcept {
    // Some failures (a full disk) roll the transaction back themselves.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace engine::sqlite
