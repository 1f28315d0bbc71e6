/*
 * Keeps one server's guest session as a JSON file. The constructor derives both the file name and
 * the server string from the host and port; Save stores that string beside the session, and Load
 * accepts a file only when it matches. Nothing is cached between calls, so each Load reads the
 * disk afresh. Load and Save report failures as text in `problem`, while Remove drops them.
 */
#include "engine/cloud/HttpBackendSessionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace engine::cloud {

namespace {

// A session is a few hundred bytes; anything far larger is not one.
constexpr std::streamsize MAX_FILE_BYTES = 64 * 1024;

// Every character outside letters, digits, '.' and '-' becomes '_', so a host can't add a path
// separator: "[::1]" with port 8080 gives "cloud-session-___1_-8080.json". Different hosts can
// share a name this way, which is why Load also compares the stored server.
std::string FileNameFor(const std::string& host, int port) {
    std::string safe = host;
    for (char& c : safe) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!plain) c = '_';
    }
    return "cloud-session-" + safe + "-" + std::to_string(port) + ".json";
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // write may take only part of the text or be interrupted by a signal; the loop resumes
        // from `done` in both cases.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool HttpBackendSessionFile::IsUsableToken(const std::string& token) {
    return !token.empty() &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

HttpBackendSessionFile::HttpBackendSessionFile(const std::filesystem::path& dataDir,
                                               const std::string& host, int port)
    : server("http://" + host + ":" + std::to_string(port)),
      path(dataDir / FileNameFor(host, port)) {}

std::optional<HttpBackendSessionFile::Session> HttpBackendSessionFile::Load(
    std::string& problem) const {
    problem.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        // One byte over the cap is requested: a 65536-byte file still passes, while a larger one
        // fills all 65537 bytes and is refused without being read further.
        text.resize(static_cast<size_t>(MAX_FILE_BYTES) + 1);
        in.read(text.data(), MAX_FILE_BYTES + 1);
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // A short read sets eof along with the fail bit and is normal; failure without eof means the
    // open or the read itself failed.
    if (!in && !in.eof()) {
        problem = "it cannot be read";
        return std::nullopt;
    }
    if (text.size() > static_cast<size_t>(MAX_FILE_BYTES)) {
        problem = "it is far too large";
        return std::nullopt;
    }
    // With exceptions off, bad JSON yields a discarded value that is not an object, so `member`
    // returns null and the file counts as damaged.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const auto member = [&doc](const char* key) -> const nlohmann::json* {
        if (!doc.is_object()) return nullptr;
        auto it = doc.find(key);
        return it != doc.end() && it->is_string() ? &*it : nullptr;
    };
    const nlohmann::json* owner = member("server");
    const nlohmann::json* id = member("playerId");
    const nlohmann::json* token = member("token");
    if (!owner || !id || !token || !IsUsableToken(token->get<std::string>())) {
        problem = "it is damaged";
        return std::nullopt;
    }
    if (owner->get<std::string>() != server) {
        problem = "it belongs to another server";
        return std::nullopt;
    }
    return Session{id->get<std::string>(), token->get<std::string>()};
}

bool HttpBackendSessionFile::Save(const Session& session, std::string& problem) const {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const nlohmann::json doc = {
        {"server", server}, {"playerId", session.playerId}, {"token", session.token}};
    // Invalid UTF-8 is replaced here; the default handler would throw.
    const std::string text =
        doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Made private from its first byte, then renamed over the old file, so that no reader ever
    // sees a half-written session or one that others may read.
    static std::atomic<unsigned> saves{0};
    const std::filesystem::path temp =
        path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(saves++);
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // fchmod sets the exact mode whatever the umask took away, and fsync puts the content on disk
    // before the rename makes it visible.
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    // A close error counts only if all went well before, so the first failure's errno is the one
    // reported.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        problem = std::error_code(err, std::generic_category()).message();
        return false;
    }
    // The rename itself lasts once the folder's entry is on disk.
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void HttpBackendSessionFile::Remove() const {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace engine::cloud
