#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another process's save, short enough not to stall a frame for long.
constexpr int BUSY_TIMEOUT_MS = 200;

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

constexpr const char* SIDECAR_SUFFIXES[] = {"-wal", "-shm", "-journal"};

// True when the file itself is bad. Locks, permissions and a full disk are not: moving a healthy
// store aside because another process held it for a moment would lose the player's settings.
bool IsUnreadableStore(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_IOERR:
            return true;
        default:
            return false;
    }
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// Renames the store and its sidecars to `<file>.corrupt-<unix-seconds>`; empty on failure.
fs::path MoveAside(const fs::path& file, std::string& error) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const fs::path base = WithSuffix(file, ".corrupt-" + std::to_string(seconds));
    fs::path target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n) {
        target = base;
        target += "-";  // two bad files in one second
        target += std::to_string(n);
    }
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

// Steps a cached statement to completion and leaves it ready for reuse.
bool Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : file(std::move(file)) {
    if (!this->file.empty()) Open(true);
}

PrefsStore::~PrefsStore() {
    Close();
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Assign(key, value);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values.find(key);
    if (it != values.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(defaultValue);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Assign(key, std::string(value));
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (auto it = values.find(key); it != values.end()) values.erase(it);
    MarkDirty(key);
}

void PrefsStore::DeleteAll() {
    values.clear();
    dirty.clear();
    clearAll = true;
}

bool PrefsStore::Save() {
    if (file.empty()) {
        dirty.clear();
        clearAll = false;
        return true;
    }
    if (dirty.empty() && !clearAll) return true;
    // The store could not be opened earlier (locked, disk trouble); it may work now. Rows are
    // not reloaded: the in-memory values are what the game has been using since.
    if (!db && !Open(false)) {
        Log::Error("prefs: cannot save to " + file.string() + "; changes kept for the next save");
        return false;
    }
    if (!WriteChanges()) {
        const std::string message = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) Run(rollback);
        Log::Error("prefs: save to " + file.string() + " failed (" + message +
                   "); changes kept for the next save");
        return false;
    }
    dirty.clear();
    clearAll = false;
    return true;
}

bool PrefsStore::WriteChanges() {
    if (!Run(begin)) return false;
    if (clearAll && !Run(removeAll)) return false;
    for (const std::string& key : dirty) {
        const auto it = values.find(key);
        sqlite3_stmt* statement = it == values.end() ? remove : upsert;
        BindText(statement, 1, key);
        if (it != values.end()) {
            if (const int* number = std::get_if<int>(&it->second)) {
                sqlite3_bind_int(statement, 2, *number);
            } else {
                BindText(statement, 2, std::get<std::string>(it->second));
            }
        }
        if (!Run(statement)) return false;
    }
    return Run(commit);
}

bool PrefsStore::Open(bool loadRows) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    Failure failure;
    if (Connect(loadRows, failure)) return true;
    // SQLite would otherwise checkpoint and delete a WAL it found, changing what we move aside.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
    if (!IsUnreadableStore(failure.code) || !fs::exists(file, ec)) {
        Log::Error("prefs: cannot open " + file.string() + " (" + failure.message +
                   "); using defaults, will retry on save");
        return false;
    }

    std::string moveError;
    const fs::path aside = MoveAside(file, moveError);
    if (aside.empty()) {
        Log::Error("prefs: " + file.string() + " is not a readable store (" + failure.message +
                   ") and could not be moved aside (" + moveError + "); using defaults");
        return false;
    }
    Log::Error("prefs: " + file.string() + " is not a readable store (" + failure.message +
               "); moved aside to " + aside.string() + "; starting from defaults");

    Failure fresh;
    if (Connect(loadRows, fresh)) return true;
    Close();
    Log::Error("prefs: cannot create a fresh store at " + file.string() + " (" + fresh.message +
               "); using defaults, will retry on save");
    return false;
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
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

    // Validate before switching the journal mode, so a file we end up moving aside is untouched.
    if (sqlite3_exec(db, SCHEMA_SQL, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert, UPSERT_SQL},       {&remove, REMOVE_SQL}, {&removeAll, REMOVE_ALL_SQL},
        {&begin, "BEGIN IMMEDIATE"}, {&commit, "COMMIT"},   {&rollback, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            return fail();
        }
    }
    if (loadRows && !LoadRows(failure)) return false;

    // WAL keeps a commit atomic across a kill and, with NORMAL sync, skips the per-save fsync.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    return true;
}

bool PrefsStore::LoadRows(Failure& failure) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, SELECT_SQL, -1, &select, nullptr) != SQLITE_OK) {
        failure = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
        return false;
    }
    std::map<std::string, Value, std::less<>> loaded;
    int ignored = 0;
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
            ++ignored;
        }
    }
    if (rc != SQLITE_DONE) {
        failure = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
        sqlite3_finalize(select);
        return false;
    }
    sqlite3_finalize(select);
    if (ignored > 0) {
        Log::Warning("prefs: ignored " + std::to_string(ignored) + " value(s) in " + file.string() +
                     " that are neither int nor text");
    }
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

void PrefsStore::Assign(std::string_view key, Value value) {
    if (auto it = values.find(key); it != values.end()) {
        it->second = std::move(value);
    } else {
        values.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
}

void PrefsStore::MarkDirty(std::string_view key) {
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

}  // namespace engine
