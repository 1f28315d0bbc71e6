/*
 * Runs each cloud call as a job on AsyncService: the job sends a request through the link, parses
 * the reply and finishes the task with a value, an error or a cancellation. The token, sign-in
 * state and session file live in a Session that the backend shares with its jobs, so a job still
 * running when the backend is destroyed keeps valid data. Calls made for a player go through
 * Authorized, which needs a token and renews a rejected one; the others are sent without it.
 */
#include "engine/cloud/HttpBackend.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/cloud/HttpBackendSessionFile.h"
#include "engine/cloud/WorkerNotices.h"
#include "engine/core/Log.h"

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
    // Checked first, so that a call given up on at shutdown ends as cancelled and not as an error.
    if (reply.abandoned) return Outcome<T>::Cancelled();
    return Outcome<T>::Fail(reply.error.type, reply.error.message);
}

// Parsing is tried on a good reply only. A body that does not parse becomes a ResponseFormatError,
// which callers can tell from the link's own errors.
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
        : link(host, port, options.limits) {
        if (!options.dataDir.empty()) file.emplace(options.dataDir, host, port);
    }

    HttpBackendLink link;
    std::optional<HttpBackendSessionFile> file;  // none: the session lasts this launch
    // Atomic so that IsSignedIn can read it on the main thread without waiting for a lock.
    std::atomic<bool> signedIn{false};
    // Held across network requests, unlike `mutex`, which covers just the brief token accesses.
    // Where both are needed this one is taken first; the reverse order could deadlock.
    std::mutex signingIn;  // one guest sign-in at a time, and the file with it

    // Returns a copy, since another worker may replace the token as soon as the lock is released.
    std::string Token() {
        std::lock_guard lock(mutex);
        return token;
    }

    void Adopt(std::string fresh) {
        std::lock_guard lock(mutex);
        token = std::move(fresh);
        signedIn = true;
    }

    // Messages noted by jobs, held until Run's watcher flushes them when a task ends.
    WorkerNotices notices;

    // The caller holds `signingIn`.
    Outcome<void> SignInAsGuest() {
        Outcome<GuestSignInResponse> o = Decode<GuestSignInResponse>(
            link.Send("POST", "/v1/auth/guest", "{}", {}), ParseGuestSignInResponse);
        if (o.status != TaskStatus::Succeeded) return FailureOf<void>(o);
        // Checked before anything is stored, so a bad token replaces neither the one in memory nor
        // the file.
        if (!HttpBackendSessionFile::IsUsableToken(o.value->token)) {
            return Outcome<void>::Fail("ResponseFormatError", "the server sent an unusable token");
        }
        Adopt(o.value->token);
        std::string problem;
        // Failing to save is a warning and not a failed sign-in: the session already works for
        // this launch.
        if (file && !file->Save({o.value->playerId, o.value->token}, problem)) {
            notices.Note(LogLevel::Warning, "Cloud: the session could not be kept in " +
                                                file->Path().string() + " (" + problem +
                                                "); the next launch signs in as a new guest");
        }
        return Outcome<void>::Ok();
    }

    // A call that carries the session. When the server no longer knows it (it lapsed after a
    // long idle time, or the server's store was reset) the device signs in as a new guest
    // and the call is made once more with the new session.
    Reply Authorized(const std::string& method, const std::string& path, const std::string& body) {
        // The token sent is remembered to tell later whether it is still the current one.
        const std::string sent = Token();
        if (sent.empty()) return Failure({"NotSignedInError", "sign in first"});
        Reply reply = link.Send(method, path, body, sent);
        if (reply.status != 401) return reply;
        {
            std::lock_guard lock(signingIn);
            // Say two calls both send token A and get 401. The first to take the lock drops A and
            // signs in as B; the second then finds B in place of A, skips the sign-in and just
            // resends. Without this check it would create a second guest.
            if (Token() == sent) {  // else another call has renewed it meanwhile
                notices.Note(
                    LogLevel::Info,
                    "Cloud: the server no longer knows this device's session; signing in as a "
                    "new guest");
                // Forgotten before the new sign-in, so if that fails the device counts as signed
                // out and later calls end in NotSignedInError.
                Drop();
                Outcome<void> renewed = SignInAsGuest();
                if (renewed.status == TaskStatus::Cancelled) return Reply::Abandoned();
                if (renewed.status != TaskStatus::Succeeded) return Failure(renewed.error);
            }
        }
        const std::string renewed = Token();
        // An empty token means another call's renewal failed, so the original 401 is handed back.
        // The resend happens once; a second 401 goes to the caller as it is.
        return renewed.empty() ? reply : link.Send(method, path, body, renewed);
    }

private:
    void Drop() {
        {
            std::lock_guard lock(mutex);
            token.clear();
            signedIn = false;
        }
        // Removed outside `mutex`, so readers of the token do not wait for the disk; `signingIn`,
        // held by the caller, guards the file.
        if (file) file->Remove();
    }

    std::mutex mutex;
    std::string token;  // never logged
};

std::unique_ptr<HttpBackend> HttpBackend::Create(AsyncService& async, const std::string& url,
                                                 const HttpBackendOptions& options) {
    constexpr std::string_view SCHEME = "http://";
    std::string_view rest = url;
    if (rest.substr(0, SCHEME.size()) != SCHEME) return nullptr;
    rest.remove_prefix(SCHEME.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // The last colon splits host from port, and both a missing colon and an empty host are
    // refused.
    const size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return nullptr;
    const std::string_view host = rest.substr(0, colon);
    const std::string_view portText = rest.substr(colon + 1);
    int port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The number must use up the whole text: "80a" parses as 80 but stops early and is refused, as
    // is an empty port. The host may not contain characters that would start a path, query,
    // fragment or user part.
    if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535 ||
        host.find_first_of("/?#@ ") != std::string_view::npos) {
        return nullptr;
    }
    auto session = std::make_shared<Session>(std::string(host), port, options);
    if (session->file) {
        std::string problem;
        if (auto saved = session->file->Load(problem)) {
            // Taken over without asking the server. If it has lapsed, the first authorized call
            // gets a 401 and renews it.
            session->Adopt(std::move(saved->token));
        } else if (!problem.empty()) {
            Log::Warning("Cloud: the saved session " + session->file->Path().string() +
                         " was not used (" + problem + "); signing in as a new guest");
        }
    }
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
    Task<T> task = async.Run<T>(std::move(job));
    // The watcher holds the session itself, so the notices can still be flushed if the backend has
    // gone by then.
    task.Watch([s = session](const Task<T>&) { s->notices.Flush(); });
    return task;
}

Task<void> HttpBackend::Initialize() {
    // Any good reply from the health address counts as initialised; no session is needed or
    // created.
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
        // Waits on the worker and not in the caller, so a renewal already under way does not block
        // the main thread.
        std::lock_guard lock(s->signingIn);
        return s->SignInAsGuest();
    });
}

Task<std::string> HttpBackend::UpdatePlayerName(const std::string& name) {
    return Run<std::string>([s = session, name]() -> Outcome<std::string> {
        Outcome<NameResponse> o = Decode<NameResponse>(
            s->Authorized("PUT", "/v1/players/me/name", ToJson(NameRequest{name})),
            ParseNameResponse);
        if (o.status != TaskStatus::Succeeded) return FailureOf<std::string>(o);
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
    // The body is built before the job starts, so the job does not depend on the caller's request
    // staying alive.
    return Run<ConfigValues>([s = session, body = ToJson(request)]() {
        return Decode<ConfigValues>(s->link.Send("POST", "/v1/config", body, {}),
                                    ParseConfigValues);
    });
}

}  // namespace engine::cloud
