/// Storage in one SQLite file (WAL; a file name of ":memory:" keeps it in memory).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/Storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cloudserver {

class SqliteStorage : public Storage {
public:
    /// Throws std::runtime_error when the file cannot be opened or set up.
    explicit SqliteStorage(const std::string& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;

    std::string CreatePlayer(const std::string& tokenHash) override;
    std::optional<std::string> PlayerOf(const std::string& tokenHash) override;
    std::optional<std::string> SetName(const std::string& tokenHash,
                                       const std::string& name) override;
    std::optional<engine::cloud::ScoreEntry> SubmitScore(const std::string& tokenHash,
                                                         const std::string& board,
                                                         double score) override;
    std::vector<engine::cloud::ScoreEntry> TopScores(const std::string& board, int limit) override;
    std::optional<std::string> Fault() override;

    /// One connection with its prepared statements, used by one request at a time.
    struct Connection {
        std::mutex mutex;
        sqlite3* db = nullptr;
        std::map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL text's address
        ~Connection();
        sqlite3_stmt* Prepared(const char* sql);
    };

private:
    // One writer, so every transaction is serial without busy retries; top lists read on a
    // second connection, which WAL lets run beside a write (in memory, both are one).
    std::unique_ptr<Connection> writer;
    std::unique_ptr<Connection> ownReader;
    Connection* reader = nullptr;
    long long clock = 0;  // orders equal scores by when they were reached
};

}  // namespace cloudserver
