#include "engine/cloud/HttpBackend.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <mutex>

namespace engine::cloud {

namespace {

constexpr time_t CONNECT_TIMEOUT_S = 3;
constexpr time_t READ_TIMEOUT_S = 5;

// Error class names by status, so a log line reads like the failure it reports.
std::string ErrorTypeFor(int status) {
    if (status == 401) return "AuthenticationError";
    if (status == 404) return "NotFoundError";
    if (status == 413) return "RequestTooLargeError";
    if (status == 429) return "RateLimitedError";
    if (status >= 400 && status < 500) return "InvalidRequestError";
    return "ServerError";
}

struct Reply {
    bool ok = false;
    std::string body;
    TaskError error;
};

}  // namespace

struct HttpBackend::Session {
    std::string host;
    int port = 0;
    std::mutex mutex;
    std::string token;  // never logged
    std::atomic<bool> signedIn{false};

    std::string Token() {
        std::lock_guard lock(mutex);
        return token;
    }

    // One client per call: httplib clients are not shared between threads.
    Reply Send(const std::string& method, const std::string& path, const std::string& body,
               bool withToken) {
        httplib::Client client(host, port);
        client.set_connection_timeout(CONNECT_TIMEOUT_S, 0);
        client.set_read_timeout(READ_TIMEOUT_S, 0);
        client.set_write_timeout(READ_TIMEOUT_S, 0);
        client.set_tcp_nodelay(true);
        httplib::Headers headers;
        if (withToken) {
            const std::string t = Token();
            if (t.empty()) return {false, {}, {"NotSignedInError", "sign in first"}};
            headers.emplace("Authorization", "Bearer " + t);
        }
        httplib::Result result = method == "GET" ? client.Get(path.c_str(), headers)
                                 : method == "PUT"
                                     ? client.Put(path.c_str(), headers, body, "application/json")
                                     : client.Post(path.c_str(), headers, body, "application/json");
        if (!result) {
            return {
                false,
                {},
                {"ServiceUnavailableError", "cannot reach " + host + ":" + std::to_string(port) +
                                                " (" + httplib::to_string(result.error()) + ")"}};
        }
        if (result->status >= 200 && result->status < 300) return {true, result->body, {}};
        ErrorBody err;
        std::string ignored;
        std::string message = ParseErrorBody(result->body, err, ignored) && !err.message.empty()
                                  ? err.message
                                  : "HTTP " + std::to_string(result->status);
        return {false, {}, {ErrorTypeFor(result->status), message}};
    }
};

template <class T, class ParseFn>
Outcome<T> Decode(const Reply& reply, ParseFn parse) {
    if (!reply.ok) return Outcome<T>::Fail(reply.error.type, reply.error.message);
    T value;
    std::string error;
    if (!parse(reply.body, value, error)) {
        return Outcome<T>::Fail("ResponseFormatError", error);
    }
    return Outcome<T>::Ok(std::move(value));
}

std::unique_ptr<HttpBackend> HttpBackend::Create(AsyncService& async, const std::string& url) {
    constexpr std::string_view SCHEME = "http://";
    std::string_view rest = url;
    if (rest.substr(0, SCHEME.size()) != SCHEME) return nullptr;
    rest.remove_prefix(SCHEME.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return nullptr;
    const std::string_view host = rest.substr(0, colon);
    const std::string_view portText = rest.substr(colon + 1);
    int port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535 ||
        host.find_first_of("/?#@ ") != std::string_view::npos) {
        return nullptr;
    }
    auto session = std::make_shared<Session>();
    session->host = std::string(host);
    session->port = port;
    return std::unique_ptr<HttpBackend>(new HttpBackend(async, std::move(session)));
}

HttpBackend::HttpBackend(AsyncService& async, std::shared_ptr<Session> session)
    : async(async), session(std::move(session)) {}

HttpBackend::~HttpBackend() = default;

std::string HttpBackend::Endpoint() const {
    return session->host + ":" + std::to_string(session->port);
}

Task<void> HttpBackend::Initialize() {
    return async.Run<void>([s = session]() -> Outcome<void> {
        Reply reply = s->Send("GET", "/v1/health", {}, false);
        if (!reply.ok) return Outcome<void>::Fail(reply.error.type, reply.error.message);
        return Outcome<void>::Ok();
    });
}

bool HttpBackend::IsSignedIn() const {
    return session->signedIn;
}

Task<void> HttpBackend::SignInAnonymously() {
    return async.Run<void>([s = session]() -> Outcome<void> {
        Outcome<GuestSignInResponse> o = Decode<GuestSignInResponse>(
            s->Send("POST", "/v1/auth/guest", "{}", false), ParseGuestSignInResponse);
        if (o.status != TaskStatus::Succeeded) return FailureOf<void>(o);
        {
            std::lock_guard lock(s->mutex);
            s->token = o.value->token;
        }
        s->signedIn = true;
        return Outcome<void>::Ok();
    });
}

Task<std::string> HttpBackend::UpdatePlayerName(const std::string& name) {
    return async.Run<std::string>([s = session, name]() -> Outcome<std::string> {
        Outcome<NameResponse> o = Decode<NameResponse>(
            s->Send("PUT", "/v1/players/me/name", ToJson(NameRequest{name}), true),
            ParseNameResponse);
        if (o.status != TaskStatus::Succeeded) return FailureOf<std::string>(o);
        return Outcome<std::string>::Ok(o.value->name);
    });
}

Task<ScoreEntry> HttpBackend::AddScore(const std::string& boardId, double score) {
    return async.Run<ScoreEntry>([s = session, boardId, score]() {
        return Decode<ScoreEntry>(
            s->Send("POST",
                    "/v1/leaderboards/" + httplib::detail::encode_query_param(boardId) + "/scores",
                    ToJson(ScoreRequest{score}), true),
            ParseScoreEntry);
    });
}

Task<ScoresPage> HttpBackend::GetScores(const std::string& boardId, int limit) {
    return async.Run<ScoresPage>([s = session, boardId, limit]() {
        return Decode<ScoresPage>(
            s->Send("GET",
                    "/v1/leaderboards/" + httplib::detail::encode_query_param(boardId) +
                        "/scores?limit=" + std::to_string(limit),
                    {}, false),
            ParseScoresPage);
    });
}

Task<ConfigValues> HttpBackend::FetchConfig(const ConfigRequest& request) {
    return async.Run<ConfigValues>([s = session, body = ToJson(request)]() {
        return Decode<ConfigValues>(s->Send("POST", "/v1/config", body, false), ParseConfigValues);
    });
}

}  // namespace engine::cloud
