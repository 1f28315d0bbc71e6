/*
 * Rescues rows from a damaged store file and builds URIs for opening one in SQLite. The rescue
 * works on a temporary copy: it is scanned from both ends of the key order into a map and deleted
 * again, and the map is then inserted into the new store in one transaction. A failure to copy or
 * open gives an empty result.
 */
#include "engine/prefs/PrefsFile.h"

#include <sqlite3.h>

#include <map>
#include <system_error>

namespace engine::prefsfile {

namespace fs = std::filesystem;
using sqlitefile::SIDECAR_SUFFIXES;
using sqlitefile::WithSuffix;

namespace {

/// One stored value exactly as SQLite holds it, so recovery keeps even values of other types.
struct RawValue {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;
};

RawValue ReadValue(sqlite3_stmt* statement, int column) {
    RawValue value;
    // The type is read first, because SQLite leaves it undefined once a column call has converted
    // the value.
    value.type = sqlite3_column_type(statement, column);
    if (value.type == SQLITE_INTEGER) value.integer = sqlite3_column_int64(statement, column);
    if (value.type == SQLITE_FLOAT) value.real = sqlite3_column_double(statement, column);
    if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB) {
        const void* data = value.type == SQLITE_TEXT ? sqlite3_column_text(statement, column)
                                                     : sqlite3_column_blob(statement, column);
        // Asked after the text or blob call, which settles the encoding the byte count refers to;
        // a zero-length blob gives a null pointer and leaves `bytes` empty.
        const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, column));
        if (data) value.bytes.assign(static_cast<const char*>(data), size);
    }
    return value;
}

// Text and blobs are bound without copying, so `value` must stay alive and unchanged until the
// bindings are cleared.
void BindValue(sqlite3_stmt* statement, int index, const RawValue& value) {
    switch (value.type) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(statement, index, value.integer);
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(statement, index, value.real);
            break;
        case SQLITE_TEXT:
            sqlite3_bind_text64(statement, index, value.bytes.data(), value.bytes.size(),
                                SQLITE_STATIC, SQLITE_UTF8);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob64(statement, index, value.bytes.data(), value.bytes.size(),
                                SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_null(statement, index);
    }
}

// Reads rows in `order` until the end or the first damaged page; keeps the first seen per key.
void ScanRows(sqlite3* db, const char* order, std::map<std::string, RawValue>& rows) {
    const std::string sql = std::string("SELECT key, value FROM prefs ORDER BY key ") + order;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return;
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        // A row whose key is not text is skipped, since the result lists keys as strings.
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
        const RawValue key = ReadValue(select, 0);
        rows.try_emplace(key.bytes, ReadValue(select, 1));
    }
    sqlite3_finalize(select);
}

}  // namespace

std::vector<std::string> RecoverRows(const fs::path& aside, sqlite3* into) {
    // SQLite may write to a file it reads (a WAL replay, a hot journal); the moved-aside file
    // stays exactly as it was found, so the reading goes through a copy.
    const fs::path copy = WithSuffix(aside, ".reading");
    std::error_code ec;
    fs::copy_file(aside, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) return {};
    // SQLite finds a WAL or journal by the database's name, so each is copied under the copy's
    // name; without them it could not replay or roll back what they hold.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (fs::exists(WithSuffix(aside, suffix), ec)) {
            fs::copy_file(WithSuffix(aside, suffix), WithSuffix(copy, suffix),
                          fs::copy_options::overwrite_existing, ec);
        }
    }

    std::map<std::string, RawValue> rows;
    sqlite3* source = nullptr;
    // Read-write without the create flag: replaying a WAL or journal needs to write, and a missing
    // copy must not become an empty database.
    if (sqlite3_open_v2(copy.string().c_str(), &source, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        // Reads a file cut shorter than its header says instead of refusing it outright.
        sqlite3_exec(source, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        // Forward up to the first damaged page, then backward up to it from the other end.
        ScanRows(source, "ASC", rows);
        // With keys a to z and damage around m, the first scan yields a to l and this one z down
        // to n; keys met twice keep the first value.
        ScanRows(source, "DESC", rows);
    }
    sqlite3_close_v2(source);
    fs::remove(copy, ec);
    for (const char* suffix : SIDECAR_SUFFIXES) fs::remove(WithSuffix(copy, suffix), ec);

    std::vector<std::string> keys;
    sqlite3_stmt* insert = nullptr;
    if (rows.empty() ||
        sqlite3_prepare_v2(into, "INSERT OR IGNORE INTO prefs(key, value) VALUES(?1, ?2)", -1,
                           &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert);
        return keys;
    }
    sqlite3_exec(into, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& [key, value] : rows) {
        sqlite3_bind_text64(insert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        BindValue(insert, 2, value);
        if (sqlite3_step(insert) == SQLITE_DONE) keys.push_back(key);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    // Without the commit none of the rows are stored, so no key may be reported.
    if (sqlite3_exec(into, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(into, "ROLLBACK", nullptr, nullptr, nullptr);
        keys.clear();
    }
    return keys;
}

std::string ReadOnlyUri(const fs::path& file, std::string_view query) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // The unsigned type keeps bytes above 127 from giving a negative index into HEX. A space,
    // 0x20, becomes %20 (0x20 >> 4 = 2, low four bits 0); an unescaped ? or # would end the path
    // early.
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == '_';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 0xfu];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

}  // namespace engine::prefsfile
