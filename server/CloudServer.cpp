/*
 * Turns HTTP requests into ApiRequest values, decides each answer and sends it back as JSON. The
 * constructor registers one handler through Setup; a request then passes from that handler to
 * Handle, to Route and, where needed, to the Storage, and the reply returns the same way before it
 * is logged. Handle touches no network, so it can be called directly. A port must be bound before
 * Serve, which blocks. Pool threads run requests side by side over one limiter and one Storage, so
 * a Storage must accept concurrent calls.
 */
#include "server/CloudServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <regex>

#include "server/Sha256.h"

namespace cloudserver {

using namespace engine::cloud;

namespace {

constexpr size_t TOKEN_BYTES = 32;

ApiReply Error(int status, const std::string& code, const std::string& message) {
    return {status, ToJson(ErrorBody{code, message})};
}

// A bearer token as we issue them (64 hex digits); anything else is refused unread.
bool ExtractToken(const std::string& header, std::string& token) {
    constexpr std::string_view PREFIX = "Bearer ";
    // Seven prefix characters and 64 digits make 71, the only length accepted; the prefix must
    // match in case and with its single space.
    if (header.size() != PREFIX.size() + 2 * TOKEN_BYTES ||
        std::string_view(header).substr(0, PREFIX.size()) != PREFIX) {
        return false;
    }
    // The token is filled in before its digits are checked, so callers must go by the return
    // value.
    token = header.substr(PREFIX.size());
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::string NewToken() {
    unsigned char bytes[TOKEN_BYTES];
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    // A short read fails as well, so a token is never built from bytes that were not filled.
    if (!urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        throw std::runtime_error("no system random source");
    }
    static const char* HEX = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: byte 0x3f becomes "3f". Lower case matters, since ExtractToken refuses
        // A to F.
        token.push_back(HEX[b >> 4]);
        token.push_back(HEX[b & 0xF]);
    }
    return token;
}

// Members are built in their declared order, options first, so the limiter reads its rates from
// options and not from the moved-from opts.
CloudServer::CloudServer(ServerOptions opts, Storage& storage)
    : options(std::move(opts)),
      storage(storage),
      limiter(options.ratePerSecond, options.rateBurst),
      http(std::make_unique<httplib::Server>()) {
    Setup();
}

CloudServer::~CloudServer() {
    Stop();
}

ApiReply CloudServer::Handle(const ApiRequest& request) {
    try {
        // Checked here too because a direct caller does not pass the HTTP library's own limit; a
        // body of exactly the maximum passes.
        if (request.body.size() > MAX_BODY_BYTES) {
            return Error(413, "too_large", "request bodies are limited to 4096 bytes");
        }
        return Route(request);
    } catch (const std::exception&) {
        // Storage errors and a failed random source end here; their text is kept from the client.
        return Error(500, "internal", "the request could not be completed");
    }
}

// Checks run in a fixed order: path, rate limit, then method, token, body and storage where the
// endpoint has them. An unknown path therefore spends nothing from a bucket, while a wrong method
// does.
ApiReply CloudServer::Route(const ApiRequest& r) {
    static const std::regex SCORES(R"(/v1/leaderboards/([A-Za-z0-9_-]{1,64})/scores)");
    std::smatch match;
    const bool isScores = std::regex_match(r.path, match, SCORES);
    const bool known = r.path == "/v1/health" || r.path == "/v1/auth/guest" ||
                       r.path == "/v1/players/me/name" || r.path == "/v1/config" || isScores;
    if (!known) return Error(404, "not_found", "no such endpoint");

    // Calls that carry a token are limited per token, the others per address.
    std::string token;
    const bool hasToken = ExtractToken(r.authorization, token);
    const std::string tokenHash = hasToken ? Sha256Hex(token) : std::string();
    // The prefixes keep digests and addresses from sharing a key. A malformed token counts against
    // the address.
    if (!limiter.Allow(hasToken ? "t:" + tokenHash : "a:" + r.remote)) {
        return Error(429, "rate_limited", "too many requests; slow down");
    }
    // Catches only a missing or malformed token; whether a player has it shows later, when storage
    // returns nullopt.
    const auto requireToken = [&]() -> std::optional<ApiReply> {
        if (r.authorization.empty()) return Error(401, "unauthorized", "missing bearer token");
        if (!hasToken) return Error(401, "unauthorized", "malformed bearer token");
        return std::nullopt;
    };
    std::string error;

    if (r.path == "/v1/health") {
        if (r.method != "GET") return Error(405, "method_not_allowed", "use GET");
        return {200, R"({"status":"ok"})"};
    }
    if (r.path == "/v1/auth/guest") {
        if (r.method != "POST") return Error(405, "method_not_allowed", "use POST");
        // Storage gets only the digest, so this reply is the one place where the token itself is
        // handed out.
        const std::string fresh = NewToken();
        const std::string id = storage.CreatePlayer(Sha256Hex(fresh));
        return {200, ToJson(GuestSignInResponse{id, fresh})};
    }
    if (r.path == "/v1/players/me/name") {
        if (r.method != "PUT") return Error(405, "method_not_allowed", "use PUT");
        if (auto denied = requireToken()) return *denied;
        NameRequest body;
        if (!ParseNameRequest(r.body, body, error)) return Error(400, "bad_request", error);
        auto stored = storage.SetName(tokenHash, body.name);
        if (!stored) return Error(401, "unauthorized", "unknown token");
        return {200, ToJson(NameResponse{*stored})};
    }
    if (r.path == "/v1/config") {
        if (r.method != "POST" && r.method != "GET")
            return Error(405, "method_not_allowed", "use POST");
        ConfigRequest body;
        if (!ParseConfigRequest(r.body, body, error)) return Error(400, "bad_request", error);
        return {200, ToJson(options.config)};
    }
    // Scores of one board.
    const std::string board = match[1].str();
    // Only the scores path gets this far, so match[1] is set. Checking the list first keeps
    // unlisted boards out of storage.
    if (std::find(options.boards.begin(), options.boards.end(), board) == options.boards.end()) {
        return Error(404, "unknown_board", "no leaderboard named " + board);
    }
    if (r.method == "GET") {
        int limit = 10;
        // hasLimit tells "?limit=" from no parameter at all: the first is parsed, the second keeps
        // 10.
        if (r.hasLimit && !ParseLimit(r.limit, limit, error))
            return Error(400, "bad_request", error);
        return {200, ToJson(ScoresPage{storage.TopScores(board, limit)})};
    }
    if (r.method != "POST") return Error(405, "method_not_allowed", "use GET or POST");
    if (auto denied = requireToken()) return *denied;
    ScoreRequest body;
    if (!ParseScoreRequest(r.body, body, error)) return Error(400, "bad_request", error);
    // The entry carries the player's best, which may be higher than the score just sent.
    auto entry = storage.SubmitScore(tokenHash, board, body.score);
    if (!entry) return Error(401, "unauthorized", "unknown token");
    return {200, ToJson(*entry)};
}

void CloudServer::Setup() {
    http->set_payload_max_length(MAX_BODY_BYTES);
    http->set_keep_alive_max_count(1000);
    // Small JSON answers: without this each reply waits on the peer's delayed acknowledgement.
    http->set_tcp_nodelay(true);
    const int threads = std::max(1, options.threads);
    http->new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        // Filled by position, so the order must follow ApiRequest's fields.
        ApiRequest api{req.method,
                       req.path,
                       req.get_param_value("limit"),
                       req.has_param("limit"),
                       req.get_header_value("Authorization"),
                       req.body,
                       req.remote_addr};
        ApiReply reply = Handle(api);
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        // Path and status only: headers (the token) and bodies never reach the log.
        char line[96];
        std::snprintf(line, sizeof line, " %d %.2fms", reply.status, ms);
        LogLine(req.remote_addr + " " + req.method + " " + req.path + line);
    };
    // Every path is taken so that unknown ones and wrong methods get Route's JSON answers.
    const char* everyPath = R"(/.*)";
    http->Get(everyPath, handler);
    http->Post(everyPath, handler);
    http->Put(everyPath, handler);
    http->Delete(everyPath, handler);
    http->Patch(everyPath, handler);
    // Refusals made before our handler runs (a body over the limit) still answer in JSON.
    http->set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
            // httplib also calls this for error replies from our own handler; those have a body
            // and are already logged.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Handled;
            const std::string code = res.status == 413 ? "too_large" : "bad_request";
            res.set_content(ToJson(ErrorBody{code, "HTTP " + std::to_string(res.status)}),
                            "application/json");
            LogLine(req.remote_addr + " " + req.method + " " + req.path + " " +
                    std::to_string(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
}

// Called from pool threads, so options.log must bear concurrent calls.
void CloudServer::LogLine(const std::string& text) const {
    if (options.log) {
        options.log(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

bool CloudServer::Bind() {
    return http->bind_to_port(options.host, options.port);
}

int CloudServer::BindAnyPort() {
    return http->bind_to_any_port(options.host);
}

bool CloudServer::Serve() {
    return http->listen_after_bind();
}

void CloudServer::Stop() {
    if (http) http->stop();
}

bool CloudServer::IsRunning() const {
    return http->is_running();
}

}  // namespace cloudserver
