/*
 * Runs one use of a cached statement: bind, step, then read the current row's columns. The
 * destructor rewinds the handle rather than finalizing it, since the connection keeps it. Two live
 * Statements with the same SQL on one connection share cursor and bindings.
 */
#include "engine/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace engine::sqlite {

Statement::Statement(Connection& connection, std::string_view sql)
    : connection(connection), stmt(connection.Prepared(sql)) {}

Statement::~Statement() {
    sqlite3_reset(stmt);
    // A reset alone keeps the old bindings.
    sqlite3_clear_bindings(stmt);
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may die before Step.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    sqlite3_bind_double(stmt, index, value);
    return *this;
}

Statement& Statement::BindInt(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt, index, value);
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection.Fail();
}

std::string Statement::Text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // SQL NULL reads as an empty string.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : "";
}

double Statement::Real(int column) const {
    return sqlite3_column_double(stmt, column);
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt, column);
}

}  // namespace engine::sqlite
