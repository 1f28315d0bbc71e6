/*
 * Helpers around SQLite database files. The first group sorts result codes into damage, an
 * unwritable file and a held lock; QuickCheck asks SQLite itself about the contents. MoveAside
 * renames a store together with its sidecars, building their names through WithSuffix, so a new
 * database can be created under the old name.
 */
#include "engine/sqlite/SqliteFile.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

namespace engine::sqlitefile {

namespace fs = std::filesystem;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool IsDamage(int code) {
    // The low byte of an extended result code is its primary code, so 267 (SQLITE_CORRUPT_VTAB)
    // masks to 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

bool IsNotWritable(int code) {
    switch (code & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

bool IsBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

std::string QuickCheck(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK) {
        sqlite3_finalize(check);
        return sqlite3_errmsg(db);
    }
    std::string problem;
    const int rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        // The column text belongs to the statement, so it is copied before sqlite3_finalize. The
        // limit of 1 makes one row enough: "ok" or the first problem.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string result = text ? text : "";
        if (result != "ok") problem = "integrity check: " + result;
    } else {
        problem = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    return problem;
}

fs::path MoveAside(const fs::path& file, std::string& error) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const fs::path base = WithSuffix(file, ".corrupt-" + std::to_string(seconds));
    fs::path target = base;
    std::error_code ec;
    // A leftover "-wal" also rules a name out, so a log from an earlier move is neither
    // overwritten nor paired with this store. Names run ".corrupt-100", ".corrupt-100-1",
    // ".corrupt-100-2".
    for (int n = 1; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n) {
        target = base;
        target += "-";  // two bad files in one second
        target += std::to_string(n);
    }
    // The store goes first: if this rename fails, the sidecars still sit beside it untouched.
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : SIDECAR_SUFFIXES) {
        const fs::path sidecar = WithSuffix(file, suffix);
        if (!fs::exists(sidecar, ec)) continue;
        fs::rename(sidecar, WithSuffix(target, suffix), ec);
        // A leftover WAL would be replayed into the fresh store, so it must not stay.
        if (ec) fs::remove(sidecar, ec);
    }
    return target;
}

}  // namespace engine::sqlitefile
