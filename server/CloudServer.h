/// parkour-cloud's HTTP JSON API under /v1/: guest sign-in, display names, scores, top lists
/// and the remote configuration. Everything it is sent is checked before use.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/ApiExchange.h"
#include "server/RateLimiter.h"
#include "server/ServerOptions.h"
#include "server/Storage.h"

namespace cloudserver {

class HttpServer;

class CloudServer {
public:
    CloudServer(ServerOptions options, Storage& storage);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;

    /// Answers one request; never throws.
    ApiReply Handle(const ApiRequest& request);

    /// Binds options.host:options.port; false (see BindError) when it cannot.
    bool Bind();
    /// Binds an ephemeral port on options.host; returns it, or -1.
    int BindAnyPort();
    /// Why the last Bind or BindAnyPort failed.
    const std::string& BindError() const;
    /// Serves until Stop; returns false when serving failed.
    bool Serve();
    /// Safe from any thread; Serve returns within a second, idle connections closed at once.
    void Stop();
    bool IsRunning() const;

private:
    ApiReply Route(const ApiRequest& request);
    /// To the options' log, or standard error without one.
    void LogLine(const std::string& text) const;

    ServerOptions options;
    Storage& storage;
    RateLimiter playerLimiter;   // by verified player id
    RateLimiter addressLimiter;  // calls with no known token, by address
    RateLimiter ceilingLimiter;  // every call, by address
    RateLimiter guestLimiter;    // guest sign-ins, by address
    std::unique_ptr<HttpServer> http;
};

/// A new random bearer token: 32 bytes from the system's random source, hex.
std::string NewToken();

}  // namespace cloudserver
