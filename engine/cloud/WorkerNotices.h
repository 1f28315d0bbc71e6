/// Log lines written on a worker thread and logged on the main thread, since the log is not
/// thread-safe. Safe from any thread.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine::cloud {

class WorkerNotices {
public:
    void Note(LogLevel level, std::string line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(level, std::move(line));
    }
    /// Logs what was noted; on the main thread only.
    void Flush() {
        std::vector<std::pair<LogLevel, std::string>> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(lines);
        }
        for (const auto& [level, line] : taken) Log::Write(level, line);
    }

private:
    std::mutex mutex;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

}  // namespace engine::cloud
