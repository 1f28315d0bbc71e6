#include "server/WalCheckpointer.h"

#include <sqlite3.h>

#include <chrono>

#include "engine/sqlite/SqliteConnection.h"

namespace cloudserver {

namespace {

constexpr auto PERIOD = std::chrono::milliseconds(50);
// About 160 MB of pages: past this the log is finished under the writer's lock, which stops
// writes for the few frames and two flushes left, every few seconds under heavy load.
constexpr int LONG_LOG_FRAMES = 40000;

}  // namespace

WalCheckpointer::WalCheckpointer(const std::string& file, std::mutex& writerMutex)
    : connection(std::make_unique<engine::sqlite::Connection>(file, SQLITE_OPEN_READWRITE)),
      writerMutex(writerMutex) {
    // A connection finds the log only once it has read the file.
    connection->Exec("SELECT count(*) FROM sqlite_master");
    thread = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

std::optional<std::string> WalCheckpointer::Fault() const {
    std::lock_guard lock(mutex);
    return fault;
}

void WalCheckpointer::Run() {
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, PERIOD, [this] { return stopping; })) {
        lock.unlock();
        // Writes go on beside a passive pass, so under load it ends a few frames behind; with
        // the writer held, one more pass catches up and the log starts again from its head.
        if (Pass() > LONG_LOG_FRAMES) {
            std::lock_guard writes(writerMutex);
            Pass();
        }
        lock.lock();
    }
}

int WalCheckpointer::Pass() {
    int logFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(connection->Handle(), "main",
                                             SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    std::lock_guard lock(mutex);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return 0;  // another pass holds it; next time
    if (rc != SQLITE_OK) {
        fault = std::string("cannot copy the write-ahead log into the database file: ") +
                sqlite3_errmsg(connection->Handle());
        return -1;
    }
    fault.reset();
    return logFrames;
}

}  // namespace cloudserver
