/// Holds a data folder for one running game, so two games never share one store.
///
/// The lock is an advisory lock on "<dir>/parkour.lock", held while the object lives; the
/// system drops it when the process ends, however it ends, so a crash leaves no stale lock.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DirectoryLock {
public:
    enum class State {
        Held,    // this object holds the folder
        InUse,   // another process (or another lock object) holds it
        NoLock,  // the lock file cannot be made or opened (a read-only folder): not held
    };

    static constexpr const char* FILE_NAME = "parkour.lock";

    /// Creates `dir` when missing and tries once to take its lock; never waits.
    explicit DirectoryLock(const std::filesystem::path& dir);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    State GetState() const { return state; }
    /// Why the lock is not held (empty when it is).
    const std::string& Error() const { return error; }

private:
    int fd = -1;
    State state = State::NoLock;
    std::string error;
};

}  // namespace engine
