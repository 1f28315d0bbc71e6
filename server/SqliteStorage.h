/// Storage in one SQLite file (WAL; a file name of ":memory:" keeps it in memory).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Storage.h"
#include "server/WalCheckpointer.h"

namespace engine::sqlite {
class Connection;
}

namespace cloudserver {

struct SqliteStorageOptions {
    /// A token that has not been used for this long is taken for unknown.
    int tokenIdleDays = 90;
    /// The time in Unix seconds; the system clock when unset.
    std::function<std::int64_t()> now;
};

class SqliteStorage : public Storage {
public:
    /// Throws StorageError, saying why, when the file cannot be opened, is damaged or cannot be
    /// written.
    explicit SqliteStorage(const std::string& file, SqliteStorageOptions options = {});
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    std::string CreatePlayer(const std::string& tokenHash) override;
    std::optional<std::string> PlayerOf(const std::string& tokenHash) override;
    std::optional<std::string> SetName(const std::string& tokenHash,
                                       const std::string& name) override;
    /// Costs O(log n) in the board's size: a rank, which would cost the board, is not looked up.
    std::optional<engine::cloud::ScoreEntry> SubmitScore(const std::string& tokenHash,
                                                         const std::string& board,
                                                         double score) override;
    std::vector<engine::cloud::ScoreEntry> TopScores(const std::string& board, int limit) override;
    std::optional<std::string> Fault() override;

private:
    struct Player;
    using Connection = engine::sqlite::Connection;

    std::int64_t Now() const;
    void SetUp();
    // Writes run one at a time on the writer, each in its own transaction, after a look at the
    // file; a failure is remembered as the store's fault until a write succeeds.
    template <class Fn>
    auto Write(const char* what, Fn&& body);
    // Reads run on a connection of their own, taken from a pool, beside any write.
    template <class Fn>
    auto Read(Fn&& body);
    std::unique_ptr<Connection> TakeReader();
    void GiveBack(std::unique_ptr<Connection> reader);
    // The live player of a token on the writer, its last use brought up to date when stale.
    std::optional<Player> LivePlayer(const std::string& tokenHash);
    bool IsLive(std::int64_t lastSeen, std::int64_t now) const;
    // Why the file is not the one opened, looked at always or at most once a second.
    std::optional<std::string> FileFault(bool always);

    const std::string file;
    const bool inMemory;
    const SqliteStorageOptions options;

    std::mutex writerMutex;  // guards writer and clock
    std::unique_ptr<Connection> writer;
    std::int64_t clock = 0;  // orders equal scores by when they were reached

    std::mutex readersMutex;
    std::vector<std::unique_ptr<Connection>> idleReaders;

    dev_t fileDevice = 0;  // the file as opened
    ino_t fileInode = 0;
    std::atomic<std::int64_t> nextFileCheck{0};  // steady-clock nanoseconds
    std::atomic<bool> fileFaulty{false};
    std::mutex faultMutex;  // guards the two below
    std::optional<std::string> fileFault;
    std::optional<std::string> writeFault;  // the last failed write's cause

    std::unique_ptr<WalCheckpointer> checkpointer;  // last: it stops before the rest goes
};

}  // namespace cloudserver
