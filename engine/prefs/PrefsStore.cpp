/*
 * Keeps preferences in a map that reads and writes use directly, while `dirty` and `clearAll`
 * record what the file still lacks. Save() turns those two into one transaction of cached
 * statements and clears them once the commit succeeds, so a failed save can be tried again. An
 * error while writing is sorted into damage, which leads to a fresh store, no write access, which
 * stops saving, and the rest, which wait for the next save.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/sqlite/SqliteFile.h"

namespace engine {

namespace {

// Steps a cached statement to completion and leaves it ready for reuse.
bool Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    // The reset ends the statement, and clearing drops pointers to text that SQLite did not copy.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // Not copied: the text must live until Run() has cleared the bindings.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file, Options options)
    : file(std::move(file)), options(options) {
    // `this->` matters: the parameter of the same name has been moved from.
    if (!this->file.empty()) Open(true);
}

PrefsStore::~PrefsStore() {
    Close();
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    WarnWrongType(key, "text", "an int");
    return defaultValue;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Assign(key, value);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values.find(key);
    if (it != values.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
        WarnWrongType(key, "an int", "text");
    }
    return std::string(defaultValue);
}

void PrefsStore::WarnWrongType(std::string_view key, const char* held, const char* asked) const {
    if (typeWarned.find(key) != typeWarned.end()) return;
    typeWarned.emplace(key);
    Log::Warning("prefs: \"" + Printable(key) + "\" in " + PrintablePath(file) + " holds " + held +
                 ", read as " + asked + "; it reads as the default");
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Assign(key, std::string(value));
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (auto it = values.find(key); it != values.end()) values.erase(it);
    // Marked even when the key is not in memory, so the next save still sends a delete for it.
    MarkDirty(key);
}

void PrefsStore::DeleteAll() {
    values.clear();
    // Earlier changes are covered by the full clear; keys set after this become dirty again and
    // are written after it.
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
    if (notSaving) {  // said once, when it began
        ++counts.failed;
        return false;
    }
    // The store could not be created earlier (no file was there to read); it may work now.
    if (!db && !Open(false)) {
        if (!notSaving) {
            Log::Error("prefs: cannot save to " + PrintablePath(file) +
                       "; changes kept for the next save");
        }
        ++counts.failed;
        return false;
    }
    if (!WriteChanges()) {
        // Read before the rollback, which would replace the connection's last error.
        const int code = sqlite3_extended_errcode(db);
        const std::string message = sqlite3_errmsg(db);
        // Some errors make SQLite roll back by itself; autocommit is off only while the
        // transaction is still open.
        if (!sqlite3_get_autocommit(db)) Run(rollback);
        bool saved = false;
        if (sqlitefile::IsDamage(code)) {
            saved = SaveToFreshStore(message);
        } else if (sqlitefile::IsNotWritable(code)) {
            StopSaving("cannot be written (" + message + ")");
        } else {
            Log::Error("prefs: save to " + PrintablePath(file) + " failed (" + message +
                       "); changes kept for the next save");
        }
        ++(saved ? counts.written : counts.failed);
        return saved;
    }
    dirty.clear();
    clearAll = false;
    ++counts.written;
    return true;
}

bool PrefsStore::WriteChanges() {
    if (!Run(begin)) return false;
    // The clear goes before the keys: DeleteAll() then SetInt("a", 1) empties the table and then
    // inserts a. A failure from here on can leave the transaction open for Save() to roll back.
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

void PrefsStore::Assign(std::string_view key, Value value) {
    // Looking up by string_view means a string is built only for a new key.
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
