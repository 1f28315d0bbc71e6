/// The cloud game services as game code sees them: the initialisation state, guest sign-in
/// and display name, leaderboards and the remote configuration, over one backend (local by
/// default, HTTP with a server URL, scripted in tests).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cloud/CloudBackend.h"
#include "engine/core/Service.h"
#include "engine/core/Task.h"

namespace engine::cloud {

enum class InitState { Uninitialized, Initializing, Initialized };
/// "Uninitialized", "Initializing" or "Initialized".
const char* ToString(InitState state);

enum class FetchStatus { Success, Failure, Cancelled };
/// What the fetch-completed event carries.
struct FetchResponse {
    FetchStatus status = FetchStatus::Success;
    TaskError error;
};

/// Environment variable naming a parkour-cloud server ("http://HOST:PORT") when the command
/// line gives none.
inline constexpr const char* CLOUD_URL_ENV = "PARKOUR_CLOUD_URL";

class CloudServices : public Service {
public:
    using FetchHandler = std::function<void(const FetchResponse&)>;
    /// Acts in no step: its answers arrive through AsyncService.
    static constexpr ServiceOrder ORDER = ServiceOrder::Passive;

    /// Picks the backend from the engine's configuration (cloud URL, then the environment;
    /// without either the local backend in the data folder).
    explicit CloudServices(Engine& engine);
    /// Its backend abandons the calls still in flight: exit never waits for a server.
    ~CloudServices() override;

    /// Swaps in another backend (tests); state and fetched values start over.
    void SetBackend(std::unique_ptr<CloudBackend> backend);
    CloudBackend& Backend() { return *backend; }

    // Core
    InitState State() const;
    /// Starts the initialisation, or hands back the one under way or done.
    Task<void> Initialize();

    // Authentication
    bool IsSignedIn() const { return backend->IsSignedIn(); }
    Task<void> SignInAnonymously() { return backend->SignInAnonymously(); }
    Task<std::string> UpdatePlayerName(const std::string& name) {
        return backend->UpdatePlayerName(name);
    }

    // Leaderboards
    Task<ScoreEntry> AddScore(const std::string& boardId, double score) {
        return backend->AddScore(boardId, score);
    }
    Task<ScoresPage> GetScores(const std::string& boardId, int limit) {
        return backend->GetScores(boardId, limit);
    }

    // Remote configuration
    /// Starts a fetch; the fetch-completed handlers run when it has ended, however it ended.
    void FetchConfigs(const Attributes& user, const Attributes& app);
    /// A handle for RemoveFetchCompleted.
    int AddFetchCompleted(FetchHandler handler);
    void RemoveFetchCompleted(int handle);
    /// The last fetched value of `key`, or `defaultValue`.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

private:
    std::unique_ptr<CloudBackend> backend;
    Task<void> initTask;
    ConfigValues config;
    std::vector<std::pair<int, FetchHandler>> fetchHandlers;
    int nextHandle = 1;
    /// Bumped when the backend changes, so answers of the old one are dropped.
    std::shared_ptr<int> generation = std::make_shared<int>(0);
};

}  // namespace engine::cloud
