#include "engine/cloud/HttpBackend.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace engine::cloud {

namespace {

using Reply = HttpBackendLink::Reply;

Reply Failure(const TaskError& error) {
    Reply reply;
    reply.error = error;
    return reply;
}

template <class T>
Outcome<T> FailureOf(const Reply& reply) {
    if (reply.abandoned) return Outcome<T>::Cancelled();
    return Outcome<T>::Fail(reply.error.type, reply.error.message);
}

template <class T, class ParseFn>
Outcome<T> Decode(const Reply& reply, ParseFn parse) {
    if (!reply.Ok()) return FailureOf<T>(reply);
    T value;
    std::string error;
    if (!parse(reply.body, value, error)) {
        return Outcome<T>::Fail("ResponseFormatError", error);
    }
    return Outcome<T>::Ok(std::move(value));
}

}  // namespace

struct HttpBackend::Session {
    Session(const std::string& host, int port, const HttpBackendOptions& options)
        : link(host, port, options.limits) {}

    HttpBackendLink link;
    std::mutex mutex;
    std::string token;  // never logged
    std::atomic<bool> signedIn{false};

    std::string Token() {
        std::lock_guard lock(mutex);
        return token;
    }

    Reply Authorized(const std::string& method, const std::string& path, const std::string& body) {
        const std::string sent = Token();
        if (sent.empty()) return Failure({"NotSignedInError", "sign in first"});
        return link.Send(method, path, body, sent);
    }
};

std::unique_ptr<HttpBackend> HttpBackend::Create(AsyncService& async, const std::string& url,
                                                 const HttpBackendOptions& options) {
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
    auto session = std::make_shared<Session>(std::string(host), port, options);
    return std::unique_ptr<HttpBackend>(new HttpBackend(async, std::move(session)));
}

HttpBackend::HttpBackend(AsyncService& async, std::shared_ptr<Session> session)
    : async(async), session(std::move(session)) {}

HttpBackend::~HttpBackend() {
    // The workers are joined at exit: a call left to run its course could hold that up for
    // as long as its deadline.
    session->link.Abandon();
}

std::string HttpBackend::Endpoint() const {
    return session->link.Endpoint();
}

template <class T>
Task<T> HttpBackend::Run(std::function<Outcome<T>()> job) {
    return async.Run<T>(std::move(job));
}

Task<void> HttpBackend::Initialize() {
    return Run<void>([s = session]() -> Outcome<void> {
        const Reply reply = s->link.Send("GET", "/v1/health", {}, {});
        return reply.Ok() ? Outcome<void>::Ok() : FailureOf<void>(reply);
    });
}

bool HttpBackend::IsSignedIn() const {
    return session->signedIn;
}

Task<void> HttpBackend::SignInAnonymously() {
    return Run<void>([s = session]() -> Outcome<void> {
        Outcome<GuestSignInResponse> o = Decode<GuestSignInResponse>(
            s->link.Send("POST", "/v1/auth/guest", "{}", {}), ParseGuestSignInResponse);
        if (o.status != TaskStatus::Succeeded) return {o.status, std::nullopt, std::move(o.error)};
        {
            std::lock_guard lock(s->mutex);
            s->token = o.value->token;
        }
        s->signedIn = true;
        return Outcome<void>::Ok();
    });
}

Task<std::string> HttpBackend::UpdatePlayerName(const std::string& name) {
    return Run<std::string>([s = session, name]() -> Outcome<std::string> {
        Outcome<NameResponse> o = Decode<NameResponse>(
            s->Authorized("PUT", "/v1/players/me/name", ToJson(NameRequest{name})),
            ParseNameResponse);
        if (o.status != TaskStatus::Succeeded) return {o.status, std::nullopt, std::move(o.error)};
        return Outcome<std::string>::Ok(o.value->name);
    });
}

Task<ScoreEntry> HttpBackend::AddScore(const std::string& boardId, double score) {
    return Run<ScoreEntry>([s = session, boardId, score]() {
        return Decode<ScoreEntry>(
            s->Authorized(
                "POST",
                "/v1/leaderboards/" + httplib::detail::encode_query_param(boardId) + "/scores",
                ToJson(ScoreRequest{score})),
            ParseScoreEntry);
    });
}

Task<ScoresPage> HttpBackend::GetScores(const std::string& boardId, int limit) {
    return Run<ScoresPage>([s = session, boardId, limit]() {
        return Decode<ScoresPage>(
            s->link.Send("GET",
                         "/v1/leaderboards/" + httplib::detail::encode_query_param(boardId) +
                             "/scores?limit=" + std::to_string(limit),
                         {}, {}),
            ParseScoresPage);
    });
}

Task<ConfigValues> HttpBackend::FetchConfig(const ConfigRequest& request) {
    return Run<ConfigValues>([s = session, body = ToJson(request)]() {
        return Decode<ConfigValues>(s->link.Send("POST", "/v1/config", body, {}),
                                    ParseConfigValues);
    });
}

}  // namespace engine::cloud
