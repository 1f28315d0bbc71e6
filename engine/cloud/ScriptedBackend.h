/// A backend for tests: each call's outcome (success, failure with type and message,
/// cancellation) and latency in frames is scripted, and every call made is recorded.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/cloud/CloudBackend.h"
#include "engine/core/AsyncService.h"

namespace engine::cloud {

enum class CloudCall { Initialize, SignIn, UpdatePlayerName, AddScore, GetScores, FetchConfig };

struct ScriptedReply {
    TaskStatus status = TaskStatus::Succeeded;
    TaskError error;
    /// Async steps to wait before the task finishes (0: the next one).
    int latencyFrames = 0;

    static ScriptedReply Ok(int latency = 0) { return {TaskStatus::Succeeded, {}, latency}; }
    static ScriptedReply Fail(std::string type, std::string message, int latency = 0) {
        return {TaskStatus::Faulted, {std::move(type), std::move(message)}, latency};
    }
    static ScriptedReply Cancelled(int latency = 0) { return {TaskStatus::Cancelled, {}, latency}; }
};

class ScriptedBackend : public CloudBackend {
public:
    struct Call {
        CloudCall kind;
        std::string text;   // name, board id
        double number = 0;  // score, limit
    };

    explicit ScriptedBackend(AsyncService& async) : async(async) {}

    /// Queues the reply for the next call of `kind`; without one a call succeeds at once.
    void Script(CloudCall kind, ScriptedReply reply) { replies[kind].push_back(std::move(reply)); }
    size_t CountOf(CloudCall kind) const;

    Task<void> Initialize() override;
    bool IsSignedIn() const override { return signedIn; }
    Task<void> SignInAnonymously() override;
    Task<std::string> UpdatePlayerName(const std::string& name) override;
    Task<ScoreEntry> AddScore(const std::string& boardId, double score) override;
    Task<ScoresPage> GetScores(const std::string& boardId, int limit) override;
    Task<ConfigValues> FetchConfig(const ConfigRequest& request) override;

    /// Whether a player is signed in (set it for "already signed in"; a sign-in sets it).
    bool signedIn = false;
    /// What a successful GetScores and FetchConfig hand back.
    ScoresPage scores;
    ConfigValues config;
    std::vector<Call> calls;

private:
    ScriptedReply Next(CloudCall kind);
    template <class T>
    Task<T> Answer(CloudCall kind, typename Outcome<T>::Value value,
                   std::function<void()> onSuccess = {});

    AsyncService& async;
    std::map<CloudCall, std::deque<ScriptedReply>> replies;
    std::shared_ptr<int> alive = std::make_shared<int>(0);  // answers after our end do nothing
};

}  // namespace engine::cloud
