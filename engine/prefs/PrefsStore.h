/// Key-value preferences backed by one SQLite file; reads see writes at once, Save() persists.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    struct Options {
        /// How long opening waits for another program's lock on the file before the run
        /// goes on without saving.
        int openBusyTimeoutMs = 2000;
    };
    /// What became of the saves so far (saves with nothing to write are not counted).
    struct SaveCounts {
        int written = 0;
        int failed = 0;
    };

    /// Opens (or creates) the store at `file`. An empty path gives a memory-only store (Save is
    /// a no-op returning true). A file that is not a readable store, or fails its integrity
    /// check, is moved aside and replaced, and the rows still readable in it are copied over.
    /// A file held by another program past the timeout, or one that cannot be written, is
    /// read where it can be and left untouched for the whole run: saves return false.
    explicit PrefsStore(std::filesystem::path file) : PrefsStore(std::move(file), Options{}) {}
    PrefsStore(std::filesystem::path file, Options options);
    /// Does not save: unsaved changes are dropped.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// A string value or a missing key gives the default (a string value logs once per key).
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    /// An int value or a missing key gives the default (an int value logs once per key).
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes every change since the last save in one transaction; false (and an error log
    /// line) on failure, changes are kept for the next try. A file found damaged while saving
    /// is moved aside and the current values are written to a fresh one.
    bool Save();
    const std::filesystem::path& File() const { return file; }
    /// False when this run writes nothing to the file (see the constructor).
    bool CanSave() const { return !notSaving; }
    SaveCounts Saves() const { return counts; }

private:
    using Value = std::variant<int, std::string>;
    struct Failure {
        int code = 0;
        std::string message;
    };

    bool Open(bool loadRows);
    bool Connect(bool loadRows, Failure& failure);
    bool ConnectReadOnly(Failure& failure);
    bool Prepare(Failure& failure);
    bool LoadRows(Failure& failure);
    void ReplaceDamaged(std::string_view problem, bool loadRows);
    bool WriteChanges();
    bool SaveToFreshStore(const std::string& problem);
    void StopSaving(std::string_view why);
    void Close();
    void Assign(std::string_view key, Value value);
    void MarkDirty(std::string_view key);
    void WarnWrongType(std::string_view key, const char* held, const char* asked) const;

    std::filesystem::path file;
    Options options;
    bool notSaving = false;
    SaveCounts counts;
    std::map<std::string, Value, std::less<>> values;
    // Keys changed since the last save; a key missing from `values` is a pending delete.
    std::set<std::string, std::less<>> dirty;
    bool clearAll = false;
    // Keys already logged as read with the wrong type.
    mutable std::set<std::string, std::less<>> typeWarned;

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
};

}  // namespace engine
