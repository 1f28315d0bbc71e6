/// Storage in one SQLite file (WAL; a file name of ":memory:" keeps it in memory).
#pragma once

#include <mutex>
#include <string>

#include "server/Storage.h"

struct sqlite3;

namespace cloudserver {

class SqliteStorage : public Storage {
public:
    /// Throws std::runtime_error when the file cannot be opened or set up.
    explicit SqliteStorage(const std::string& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;

    std::string CreatePlayer(const std::string& tokenHash) override;
    bool HasPlayer(const std::string& tokenHash) override;
    std::optional<std::string> SetName(const std::string& tokenHash,
                                       const std::string& name) override;
    std::optional<engine::cloud::ScoreEntry> SubmitScore(const std::string& tokenHash,
                                                         const std::string& board,
                                                         double score) override;
    std::vector<engine::cloud::ScoreEntry> TopScores(const std::string& board, int limit) override;

private:
    // One connection, one writer at a time: requests are short, and this keeps every
    // transaction serial without busy retries.
    std::mutex mutex;
    sqlite3* db = nullptr;
    long long clock = 0;  // orders equal scores by when they were reached
};

}  // namespace cloudserver
