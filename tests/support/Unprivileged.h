/// Runs a check in a child process that cannot write what root could, for tests of read-only
/// places that would pass for root whatever the permissions say.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testsupport {

/// Runs `check` in a child process without root's rights; returns its complaints (empty when
/// all is well), or a note that the child itself failed.
inline std::string AsUnprivileged(const std::function<std::string()>& check) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const std::string problems = check();
        const ssize_t written = write(out[1], problems.data(), problems.size());
        _exit(written == static_cast<ssize_t>(problems.size()) ? 0 : 4);
    }
    close(out[1]);
    std::string problems;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) problems.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) problems += " child failed";
    return problems;
}

}  // namespace testsupport
