/// parkour-cloud's HTTP JSON API under /v1/: guest sign-in, display names, scores, top lists
/// and the remote configuration. Everything it is sent is checked before use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/cloud/wire/CloudMessages.h"
#include "server/RateLimiter.h"
#include "server/Storage.h"

namespace httplib {
class Server;
}

namespace cloudserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::vector<std::string> boards = {"HighScore"};
    engine::cloud::ConfigValues config;
    /// Requests per second and burst, per token (or per address for calls without one).
    double ratePerSecond = 20;
    double rateBurst = 40;
    int threads = 32;
    /// One line per request; empty writes to standard error.
    std::function<void(const std::string&)> log;
};

/// One request as the API sees it, apart from the network (also the fuzzing entry).
struct ApiRequest {
    std::string method;
    std::string path;
    std::string limit;  // the "limit" query parameter; empty when absent
    bool hasLimit = false;
    std::string authorization;  // the Authorization header as sent
    std::string body;
    std::string remote;  // the peer's address
};
struct ApiReply {
    int status = 200;
    std::string body;
};

class CloudServer {
public:
    CloudServer(ServerOptions options, Storage& storage);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;

    /// Answers one request; never throws.
    ApiReply Handle(const ApiRequest& request);

    /// Binds options.host:options.port; false when it cannot.
    bool Bind();
    /// Binds an ephemeral port on options.host; returns it, or -1.
    int BindAnyPort();
    /// Serves until Stop; returns false when serving failed.
    bool Serve();
    /// Safe from any thread; Serve returns once the requests in flight are answered.
    void Stop();
    bool IsRunning() const;

private:
    ApiReply Route(const ApiRequest& request);
    /// To the options' log, or standard error without one.
    void LogLine(const std::string& text) const;
    void Setup();

    ServerOptions options;
    Storage& storage;
    RateLimiter limiter;
    std::unique_ptr<httplib::Server> http;
};

/// A new random bearer token: 32 bytes from the system's random source, hex.
std::string NewToken();

}  // namespace cloudserver
