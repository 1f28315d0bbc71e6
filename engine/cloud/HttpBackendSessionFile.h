/// The guest session HttpBackend keeps on the device: one file per server in the data folder,
/// readable by its owner only and replaced whole. It holds a bearer token, so neither the file
/// nor any part of its content is ever logged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine::cloud {

class HttpBackendSessionFile {
public:
    struct Session {
        std::string playerId;
        std::string token;
    };

    /// The file of the server at HOST:PORT; a file holding another server's session is not used.
    HttpBackendSessionFile(const std::filesystem::path& dataDir, const std::string& host, int port);

    /// The saved session, or none when there is no file; `problem` says why a file that is
    /// there was not used (unreadable, damaged, another server's).
    std::optional<Session> Load(std::string& problem) const;
    /// Writes a private temporary file and renames it over the old one; false with the reason.
    bool Save(const Session& session, std::string& problem) const;
    void Remove() const;
    const std::filesystem::path& Path() const { return path; }
    /// Whether `token` may go into a header as it stands (visible ASCII, not empty).
    static bool IsUsableToken(const std::string& token);

private:
    std::string server;  // "http://HOST:PORT", kept in the file beside the token
    std::filesystem::path path;
};

}  // namespace engine::cloud
