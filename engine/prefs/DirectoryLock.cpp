/*
 * Makes the folder, opens its lock file and asks once for an exclusive flock, recording the result
 * as a state and an error text.
 */
#include "engine/prefs/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

DirectoryLock::DirectoryLock(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / FILE_NAME).string();
    // O_CLOEXEC keeps programs the game starts from inheriting the descriptor, which would hold
    // the lock after the game ended.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file left read-only still locks: flock needs no write access.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        state = State::Held;
        return;
    }
    // Saved first, since close() may overwrite errno.
    const int why = errno;
    state = why == EWOULDBLOCK ? State::InUse : State::NoLock;
    error = why == EWOULDBLOCK ? "in use by another game" : std::strerror(why);
    ::close(fd);
    fd = -1;
}

DirectoryLock::~DirectoryLock() {
    if (fd >= 0) ::close(fd);
}

}  // namespace engine
