/*
 * Answers cloud calls from queues of scripted replies, one queue per kind of call. Each call is
 * recorded first, then passes its kind and a ready success value to Answer, which takes the next
 * reply and posts the task's completion with the scripted latency.
 */
#include "engine/cloud/ScriptedBackend.h"

#include <algorithm>

namespace engine::cloud {

size_t ScriptedBackend::CountOf(CloudCall kind) const {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [kind](const Call& c) { return c.kind == kind; }));
}

// Uses up replies in the order they were scripted; once the queue is empty, calls succeed again.
ScriptedReply ScriptedBackend::Next(CloudCall kind) {
    auto& queue = replies[kind];
    if (queue.empty()) return ScriptedReply::Ok();
    ScriptedReply reply = std::move(queue.front());
    queue.pop_front();
    return reply;
}

template <class T>
Task<T> ScriptedBackend::Answer(CloudCall kind, typename Outcome<T>::Value value,
                                std::function<void()> onSuccess) {
    // The reply is taken when the call is made, not when it is delivered, so a later Script call
    // cannot change an answer already on its way.
    const ScriptedReply reply = Next(kind);
    TaskSource<T> source;
    Outcome<T> outcome;
    outcome.status = reply.status;
    outcome.error = reply.error;
    if (reply.status == TaskStatus::Succeeded) outcome.value = std::move(value);
    async.Post(
        [source, outcome = std::move(outcome), onSuccess = std::move(onSuccess),
         weak = std::weak_ptr<int>(alive)]() mutable {
            // onSuccess may hold a pointer to this backend, so it must not run once the backend is
            // gone. The task is then left uncompleted.
            if (weak.expired()) return;
            // Runs before Complete, so code reacting to a finished sign-in already sees signedIn
            // set.
            if (outcome.status == TaskStatus::Succeeded && onSuccess) onSuccess();
            source.Complete(std::move(outcome));
        },
        reply.latencyFrames);
    return source.GetTask();
}

Task<void> ScriptedBackend::Initialize() {
    calls.push_back({CloudCall::Initialize, {}, 0});
    return Answer<void>(CloudCall::Initialize, {});
}

Task<void> ScriptedBackend::SignInAnonymously() {
    calls.push_back({CloudCall::SignIn, {}, 0});
    return Answer<void>(CloudCall::SignIn, {}, [this] { signedIn = true; });
}

Task<std::string> ScriptedBackend::UpdatePlayerName(const std::string& name) {
    calls.push_back({CloudCall::UpdatePlayerName, name, 0});
    return Answer<std::string>(CloudCall::UpdatePlayerName, name);
}

Task<ScoreEntry> ScriptedBackend::AddScore(const std::string& boardId, double score) {
    calls.push_back({CloudCall::AddScore, boardId, score});
    // Echoes the score as rank 1 and keeps no best score, unlike LocalBackend.
    return Answer<ScoreEntry>(CloudCall::AddScore, ScoreEntry{1, "me", "", score});
}

Task<ScoresPage> ScriptedBackend::GetScores(const std::string& boardId, int limit) {
    calls.push_back({CloudCall::GetScores, boardId, static_cast<double>(limit)});
    return Answer<ScoresPage>(CloudCall::GetScores, scores);
}

Task<ConfigValues> ScriptedBackend::FetchConfig(const ConfigRequest&) {
    calls.push_back({CloudCall::FetchConfig, {}, 0});
    return Answer<ConfigValues>(CloudCall::FetchConfig, config);
}

}  // namespace engine::cloud
