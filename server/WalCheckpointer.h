/// Copies a database's write-ahead log back into its file on a thread of its own, so that a
/// write never waits for a checkpoint and its flushes to disk.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine::sqlite {
class Connection;
}

namespace cloudserver {

class WalCheckpointer {
public:
    /// Checkpoints `file`, whose writer must have automatic checkpoints off. A pass that finds
    /// the log long takes `writerMutex` to finish it, so the next write can start the log anew.
    WalCheckpointer(const std::string& file, std::mutex& writerMutex);
    /// Stops after the pass under way.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Why the last pass failed, until one succeeds.
    std::optional<std::string> Fault() const;

private:
    void Run();
    /// One passive checkpoint; returns the log's length in frames, or -1 when it failed.
    int Pass();

    std::unique_ptr<engine::sqlite::Connection> connection;
    std::mutex& writerMutex;
    mutable std::mutex mutex;  // guards the three below
    std::condition_variable wake;
    bool stopping = false;
    std::optional<std::string> fault;
    std::thread thread;
};

}  // namespace cloudserver
