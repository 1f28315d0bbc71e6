/// Key-value preferences backed by one SQLite file; reads see writes at once, Save() persists.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    /// Opens (or creates) the store at `file`. An empty path gives a memory-only store (Save is
    /// a no-op returning true). A file that is not a readable store is moved aside and replaced.
    explicit PrefsStore(std::filesystem::path file);
    /// Does not save: unsaved changes are dropped.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// A string value or a missing key gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    /// An int value or a missing key gives the default.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes every change since the last save in one transaction; false (and an error log
    /// line) on failure, changes are kept for the next try.
    bool Save();
    const std::filesystem::path& File() const { return file; }

private:
    using Value = std::variant<int, std::string>;
    struct Failure {
        int code = 0;
        std::string message;
    };

    bool Open(bool loadRows);
    bool Connect(bool loadRows, Failure& failure);
    bool LoadRows(Failure& failure);
    bool WriteChanges();
    void Close();
    void Assign(std::string_view key, Value value);
    void MarkDirty(std::string_view key);

    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
    // Keys changed since the last save; a key missing from `values` is a pending delete.
    std::set<std::string, std::less<>> dirty;
    bool clearAll = false;

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
};

}  // namespace engine
