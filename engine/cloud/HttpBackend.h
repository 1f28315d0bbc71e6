/// A client for our own parkour-cloud server over HTTP (JSON bodies under /v1/). The guest's
/// session is kept in the data folder, so that each launch on a device is the same player; a
/// session the server no longer knows gives way to a new guest's. Every call has a deadline
/// and a reply cap, and destroying the backend abandons the calls in flight.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/cloud/CloudBackend.h"
#include "engine/cloud/HttpBackendLink.h"
#include "engine/core/AsyncService.h"

namespace engine::cloud {

struct HttpBackendOptions {
    /// Where the guest session is kept; empty keeps it in memory for this launch only.
    std::filesystem::path dataDir;
    HttpLimits limits;
};

class HttpBackend : public CloudBackend {
public:
    /// nullptr unless `url` reads "http://HOST:PORT" (an optional trailing slash allowed).
    /// Reads the session saved for that server, if any.
    static std::unique_ptr<HttpBackend> Create(AsyncService& async, const std::string& url,
                                               const HttpBackendOptions& options = {});
    /// Abandons the calls in flight; their tasks end cancelled.
    ~HttpBackend() override;

    /// "HOST:PORT".
    std::string Endpoint() const;

    Task<void> Initialize() override;
    /// True while a session is held, from this launch's sign-in or saved by an earlier one.
    bool IsSignedIn() const override;
    Task<void> SignInAnonymously() override;
    Task<std::string> UpdatePlayerName(const std::string& name) override;
    Task<ScoreEntry> AddScore(const std::string& boardId, double score) override;
    Task<ScoresPage> GetScores(const std::string& boardId, int limit) override;
    Task<ConfigValues> FetchConfig(const ConfigRequest& request) override;

    struct Session;

private:
    HttpBackend(AsyncService& async, std::shared_ptr<Session> session);
    template <class T>
    Task<T> Run(std::function<Outcome<T>()> job);

    AsyncService& async;
    std::shared_ptr<Session> session;
};

}  // namespace engine::cloud
