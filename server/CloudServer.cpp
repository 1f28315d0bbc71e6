/*
 * Decides the answer to every API request and owns the HTTP front end that delivers them.
 * HttpServer calls Handle through a callback set in the constructor; Handle turns exceptions into
 * a 500, and Route spends the rate budgets, identifies the caller by the hash of the bearer token
 * and then picks the endpoint. The limiters and the storage are shared by all requests, which can
 * run at once when the server has several storage threads. Bind or BindAnyPort has to succeed
 * before Serve, which blocks until Stop.
 */
#include "server/CloudServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "server/HttpServer.h"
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
    // Exactly 7 + 64 = 71 characters pass. The scheme is matched with its case, and the digits
    // below must be lower case, as NewToken writes them.
    if (header.size() != PREFIX.size() + 2 * TOKEN_BYTES ||
        std::string_view(header).substr(0, PREFIX.size()) != PREFIX) {
        return false;
    }
    token = header.substr(PREFIX.size());
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "/v1/leaderboards/NAME/scores" with NAME of 1 to 64 letters, digits, '_' or '-'.
bool ScoresPath(std::string_view path, std::string& board) {
    constexpr std::string_view PREFIX = "/v1/leaderboards/";
    constexpr std::string_view SUFFIX = "/scores";
    // The <= refuses an empty name and keeps prefix and suffix from sharing a slash:
    // "/v1/leaderboards/scores" has 23 characters, under 17 + 7 = 24, and the name's length would
    // wrap below zero.
    if (path.size() <= PREFIX.size() + SUFFIX.size() || !path.starts_with(PREFIX) ||
        !path.ends_with(SUFFIX)) {
        return false;
    }
    const std::string_view name =
        path.substr(PREFIX.size(), path.size() - PREFIX.size() - SUFFIX.size());
    const bool wellFormed = name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
                                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                       (c >= '0' && c <= '9') || c == '_' || c == '-';
                            });
    if (wellFormed) board = name;
    return wellFormed;
}

}  // namespace

std::string NewToken() {
    unsigned char bytes[TOKEN_BYTES];
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    // A short read throws too, so no token is made from partly filled bytes. Within a request,
    // Handle turns this into a 500.
    if (!urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        throw std::runtime_error("no system random source");
    }
    static const char* HEX = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7".
        token.push_back(HEX[b >> 4]);
        token.push_back(HEX[b & 0xF]);
    }
    return token;
}

// The ceiling is a multiple of one address's budget, so several players behind one address can
// each use their own: a factor of 4 leaves room for four at full rate. The HttpServer callbacks
// capture this, so the server must outlive any Serve call.
CloudServer::CloudServer(ServerOptions opts, Storage& storage)
    : options(std::move(opts)),
      storage(storage),
      playerLimiter(options.ratePerSecond, options.rateBurst),
      addressLimiter(options.ratePerSecond, options.rateBurst),
      ceilingLimiter(options.ratePerSecond * options.addressCeilingFactor,
                     options.rateBurst * options.addressCeilingFactor),
      guestLimiter(options.guestsPerSecond, options.guestBurst),
      http(std::make_unique<HttpServer>(
          options, [this](const ApiRequest& request) { return Handle(request); },
          [this](const std::string& line) { LogLine(line); })) {}

CloudServer::~CloudServer() {
    Stop();
}

ApiReply CloudServer::Handle(const ApiRequest& request) {
    // The client gets this fixed text; the exception's own words go into cause, which HttpServer
    // logs but never sends.
    ApiReply failed = Error(500, "internal", "the request could not be completed");
    try {
        // HttpServer's parser enforces the same limit earlier; this check covers callers that use
        // Handle directly.
        if (request.body.size() > options.maxBodyBytes) {
            return Error(
                413, "too_large",
                "request bodies are limited to " + std::to_string(options.maxBodyBytes) + " bytes");
        }
        return Route(request);
    } catch (const StorageError& e) {
        failed.cause = std::string("storage: ") + e.what();
    } catch (const std::exception& e) {
        failed.cause = std::string("unexpected: ") + e.what();
    }
    return failed;
}

ApiReply CloudServer::Route(const ApiRequest& r) {
    const ApiReply limited = Error(429, "rate_limited", "too many requests; slow down");
    // Checked first, so a caller over the ceiling costs no path check, hash or storage lookup.
    // Calls that end in a 404 spend from it too.
    if (!ceilingLimiter.Allow(r.remote)) return limited;
    std::string board;
    const bool isScores = ScoresPath(r.path, board);
    const bool known = r.path == "/v1/health" || r.path == "/v1/auth/guest" ||
                       r.path == "/v1/players/me/name" || r.path == "/v1/config" || isScores;
    if (!known) return Error(404, "not_found", "no such endpoint");

    // Only a token we issued picks a player's budget: anything else is the address's.
    std::string token;
    const bool hasToken = ExtractToken(r.authorization, token);
    // Storage is only ever given the token's hash, here and in the calls below.
    const std::string tokenHash = hasToken ? Sha256Hex(token) : std::string();
    const std::optional<std::string> player = hasToken ? storage.PlayerOf(tokenHash) : std::nullopt;
    if (!(player ? playerLimiter.Allow(*player) : addressLimiter.Allow(r.remote))) return limited;
    // Gives the 401 to send, or nothing when the player is known. Endpoints call it after their
    // method check, so a wrong method gets 405 even without a token.
    const auto requireToken = [&]() -> std::optional<ApiReply> {
        if (r.authorization.empty()) return Error(401, "unauthorized", "missing bearer token");
        if (!hasToken) return Error(401, "unauthorized", "malformed bearer token");
        if (!player) return Error(401, "unauthorized", "unknown token");
        return std::nullopt;
    };
    std::string error;

    if (r.path == "/v1/health") {
        if (r.method != "GET") return Error(405, "method_not_allowed", "use GET");
        if (const auto fault = storage.Fault()) {
            const nlohmann::json body = {{"status", "unavailable"}, {"reason", *fault}};
            // The replace handler swaps invalid UTF-8 in the reason for a substitute; by default
            // dump would throw, and the health check would answer 500 instead of 503.
            return {503, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "storage: " + *fault};
        }
        return {200, R"({"status":"ok"})"};
    }
    if (r.path == "/v1/auth/guest") {
        if (r.method != "POST") return Error(405, "method_not_allowed", "use POST");
        // Spent on top of the budgets above, and only by a POST.
        if (!guestLimiter.Allow(r.remote)) return limited;
        // The plain token leaves in this reply alone, so a client that loses it cannot ask for it
        // again.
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
        // The player was known a moment ago, but SetName may still find none; the answer is the
        // same as for an unknown token.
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
    if (std::find(options.boards.begin(), options.boards.end(), board) == options.boards.end()) {
        return Error(404, "unknown_board", "no leaderboard named " + board);
    }
    if (r.method == "GET") {
        int limit = 10;
        // A limit that is present but empty still goes to ParseLimit; 10 applies only when the
        // parameter is absent.
        if (r.hasLimit && !ParseLimit(r.limit, limit, error))
            return Error(400, "bad_request", error);
        return {200, ToJson(ScoresPage{storage.TopScores(board, limit)})};
    }
    if (r.method != "POST") return Error(405, "method_not_allowed", "use GET or POST");
    if (auto denied = requireToken()) return *denied;
    ScoreRequest body;
    if (!ParseScoreRequest(r.body, body, error)) return Error(400, "bad_request", error);
    auto entry = storage.SubmitScore(tokenHash, board, body.score);
    if (!entry) return Error(401, "unauthorized", "unknown token");
    return {200, ToJson(*entry)};
}

void CloudServer::LogLine(const std::string& text) const {
    // The log callback can be called from several I/O threads at once. HttpServer has already
    // escaped the peer's text.
    if (options.log) {
        options.log(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

bool CloudServer::Bind() {
    return http->Bind(options.host, options.port) >= 0;
}

int CloudServer::BindAnyPort() {
    // Port 0 lets the system choose; HttpServer reads the real number back from the socket.
    return http->Bind(options.host, 0);
}

const std::string& CloudServer::BindError() const {
    return http->BindError();
}

bool CloudServer::Serve() {
    return http->Serve();
}

void CloudServer::Stop() {
    if (http) http->Stop();
}

bool CloudServer::IsRunning() const {
    return http->IsRunning();
}

}  // namespace cloudserver
