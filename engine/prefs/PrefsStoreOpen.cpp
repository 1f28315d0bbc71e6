// PrefsStore: opening the file, and what happens when it is damaged, locked or read-only.
#include <sqlite3.h>

#include <climits>
#include <system_error>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/sqlite/SqliteFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another process's save, short enough not to stall a frame for long.
constexpr int SAVE_BUSY_TIMEOUT_MS = 200;
// Keys named in a recovery's log line; the count is always given.
constexpr size_t MAX_KEYS_LOGGED = 20;

constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// ON CONFLICT(key) only prepares if `key` is unique, so a foreign table named prefs is caught
// here rather than by duplicate rows later.
constexpr const char* UPSERT_SQL =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET "
    "value = excluded.value";
constexpr const char* REMOVE_SQL = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* REMOVE_ALL_SQL = "DELETE FROM prefs";
constexpr const char* SELECT_SQL = "SELECT key, value FROM prefs";

// True when the file itself is bad. Locks, permissions and a full disk are not: moving a healthy
// store aside because another process held it for a moment would lose the player's settings.
bool IsUnreadableStore(int code) {
    const int primary = code & 0xff;
    return sqlitefile::IsDamage(code) || primary == SQLITE_ERROR || primary == SQLITE_IOERR;
}

// What a stored value that is neither a 32-bit integer nor text is, for its log line.
const char* OddKind(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "an integer outside 32 bits";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "no value (NULL)";
    }
}

std::string KeyList(const std::vector<std::string>& keys) {
    std::string list;
    for (size_t i = 0; i < keys.size() && i < MAX_KEYS_LOGGED; ++i) {
        list += (i ? ", \"" : "\"") + Printable(keys[i]) + "\"";
    }
    if (keys.size() > MAX_KEYS_LOGGED) list += ", ...";
    return list;
}

}  // namespace

bool PrefsStore::Open(bool loadRows) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (fs::is_directory(file, ec)) {  // not a store to move aside: someone else's folder
        StopSaving("is a folder, not a store file");
        return false;
    }

    Failure failure;
    if (Connect(loadRows, failure)) return true;
    // SQLite would otherwise checkpoint and delete a WAL it found, changing what we move aside.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
    if (!fs::exists(file, ec)) {
        Log::Error("prefs: cannot open " + PrintablePath(file) + " (" + failure.message +
                   "); using defaults, will retry on save");
        return false;
    }
    // From here on the file holds the player's values: whatever cannot be read from it must
    // not be overwritten by values the game never loaded.
    if (sqlitefile::IsBusy(failure.code)) {
        StopSaving("is in use by another program (" + failure.message + ")");
        return false;
    }
    if (sqlitefile::IsNotWritable(failure.code)) {
        Failure readOnly;
        const bool read = loadRows && ConnectReadOnly(readOnly);
        Close();
        if (read || !IsUnreadableStore(readOnly.code)) {
            StopSaving("cannot be written (" + failure.message + ")");
            return false;
        }
        failure = readOnly;
    }
    if (!IsUnreadableStore(failure.code)) {
        StopSaving("cannot be read (" + failure.message + ")");
        return false;
    }
    ReplaceDamaged(failure.message, loadRows);
    return db != nullptr;
}

void PrefsStore::ReplaceDamaged(std::string_view problem, bool loadRows) {
    std::string moveError;
    const fs::path aside = sqlitefile::MoveAside(file, moveError);
    if (aside.empty()) {
        StopSaving("is not a readable store (" + std::string(problem) +
                   ") and could not be moved aside (" + moveError + ")");
        return;
    }
    Log::Error("prefs: " + PrintablePath(file) + " is not a readable store (" +
               std::string(problem) + "); moved aside to " + PrintablePath(aside) +
               "; starting from defaults");

    Failure fresh;
    if (!Connect(false, fresh)) {
        Close();
        Log::Error("prefs: cannot create a fresh store at " + PrintablePath(file) + " (" +
                   fresh.message + "); using defaults, will retry on save");
        return;
    }
    const std::vector<std::string> recovered = prefsfile::RecoverRows(aside, db);
    if (!recovered.empty()) {
        Log::Warning("prefs: recovered " + std::to_string(recovered.size()) + " value(s) from " +
                     PrintablePath(aside) + ": " + KeyList(recovered));
    }
    if (loadRows && !LoadRows(fresh)) {
        Close();
        Log::Error("prefs: cannot read the fresh store at " + PrintablePath(file) + " (" +
                   fresh.message + "); using defaults, will retry on save");
    }
}

bool PrefsStore::SaveToFreshStore(const std::string& problem) {
    // Everything held now goes into the new file, not only what changed since the last save.
    for (const auto& entry : values) MarkDirty(entry.first);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
    std::string moveError;
    const fs::path aside = sqlitefile::MoveAside(file, moveError);
    if (aside.empty()) {
        StopSaving("is damaged (" + problem + ") and could not be moved aside (" + moveError + ")");
        return false;
    }
    Log::Error("prefs: " + PrintablePath(file) + " is damaged (" + problem + "); moved aside to " +
               PrintablePath(aside) + "; saving the current values into a fresh store");
    Failure fresh;
    if (!Connect(false, fresh)) {
        Close();
        Log::Error("prefs: cannot create a fresh store at " + PrintablePath(file) + " (" +
                   fresh.message + "); changes kept for the next save");
        return false;
    }
    // Rows the game does not hold (values of other types) are kept; the held values win.
    const std::vector<std::string> recovered = prefsfile::RecoverRows(aside, db);
    if (!recovered.empty()) {
        Log::Warning("prefs: recovered " + std::to_string(recovered.size()) + " value(s) from " +
                     PrintablePath(aside));
    }
    if (!WriteChanges()) {
        const std::string message = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Error("prefs: save to the fresh store " + PrintablePath(file) + " failed (" + message +
                   "); changes kept for the next save");
        return false;
    }
    dirty.clear();
    clearAll = false;
    return true;
}

void PrefsStore::StopSaving(std::string_view why) {
    notSaving = true;
    Log::Error("prefs: " + PrintablePath(file) + " " + std::string(why) +
               "; progress will not be saved this run");
}

bool PrefsStore::Connect(bool loadRows, Failure& failure) {
    auto fail = [&] {
        failure.code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        failure.message = db ? sqlite3_errmsg(db) : "out of memory";
        return false;
    };
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        return fail();
    }
    sqlite3_extended_result_codes(db, 1);
    // At start a lock is waited out for a while; the values must be read before anything else.
    sqlite3_busy_timeout(db, loadRows ? options.openBusyTimeoutMs : SAVE_BUSY_TIMEOUT_MS);
    // SQLite quietly opens a file it may not write read-only; saves would then fail for good.
    if (sqlite3_db_readonly(db, "main") == 1) {
        failure = {SQLITE_READONLY, "the file is read-only"};
        return false;
    }

    // Validate before switching the journal mode, so a file we end up moving aside is untouched.
    if (sqlite3_exec(db, SCHEMA_SQL, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (const std::string problem = sqlitefile::QuickCheck(db); !problem.empty()) {
        const int code = sqlite3_extended_errcode(db);
        failure = {
            sqlitefile::IsBusy(code) || sqlitefile::IsNotWritable(code) ? code : SQLITE_CORRUPT,
            problem};
        return false;
    }
    if (!Prepare(failure)) return false;
    if (loadRows && !LoadRows(failure)) return false;

    // WAL keeps a commit atomic across a kill and, with NORMAL sync, skips the per-save fsync.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    sqlite3_busy_timeout(db, SAVE_BUSY_TIMEOUT_MS);
    return true;
}

bool PrefsStore::ConnectReadOnly(Failure& failure) {
    // "immutable" reads a WAL-mode file even where its shared-memory file cannot be made.
    for (const char* query : {"mode=ro", "immutable=1"}) {
        Close();
        const std::string uri = prefsfile::ReadOnlyUri(file, query);
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK) {
            failure = {db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM,
                       db ? sqlite3_errmsg(db) : "out of memory"};
            continue;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, options.openBusyTimeoutMs);
        if (const std::string problem = sqlitefile::QuickCheck(db); !problem.empty()) {
            const int code = sqlite3_extended_errcode(db);
            failure = {IsUnreadableStore(code) || code == SQLITE_OK ? SQLITE_CORRUPT : code,
                       problem};
            if (sqlitefile::IsNotWritable(code)) continue;
            return false;
        }
        if (LoadRows(failure)) return true;
        if (!sqlitefile::IsNotWritable(failure.code)) return false;
    }
    return false;
}

bool PrefsStore::Prepare(Failure& failure) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert, UPSERT_SQL},       {&remove, REMOVE_SQL}, {&removeAll, REMOVE_ALL_SQL},
        {&begin, "BEGIN IMMEDIATE"}, {&commit, "COMMIT"},   {&rollback, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            failure = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
            return false;
        }
    }
    return true;
}

bool PrefsStore::LoadRows(Failure& failure) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, SELECT_SQL, -1, &select, nullptr) != SQLITE_OK) {
        failure = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
        sqlite3_finalize(select);
        return false;
    }
    std::map<std::string, Value, std::less<>> loaded;
    std::vector<std::string> odd;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int type = sqlite3_column_type(select, 1);
        const sqlite3_int64 number = type == SQLITE_INTEGER ? sqlite3_column_int64(select, 1) : 0;
        if (type == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
            loaded.emplace(std::move(key), static_cast<int>(number));
        } else if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(select, 1));
            loaded.emplace(std::move(key), std::string(text ? text : "", text ? size : 0));
        } else {
            // Left in the file: only the player's own change of this key replaces it.
            odd.push_back("prefs: \"" + Printable(key) + "\" in " + PrintablePath(file) +
                          " holds " + OddKind(type) +
                          ", not an int or text; it reads as the default");
        }
    }
    if (rc != SQLITE_DONE) {
        failure = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
        sqlite3_finalize(select);
        return false;
    }
    sqlite3_finalize(select);
    for (const std::string& line : odd) Log::Warning(line);
    values = std::move(loaded);
    return true;
}

void PrefsStore::Close() {
    for (sqlite3_stmt** statement : {&upsert, &remove, &removeAll, &begin, &commit, &rollback}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
}

}  // namespace engine
