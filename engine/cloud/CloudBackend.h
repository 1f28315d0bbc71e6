/// What a cloud backend (local, HTTP, scripted) provides. Every call is made on the main
/// thread and returns at once; the work happens off it and the task finishes at the async step.
/// A backend being destroyed must not wait long for work in flight: the engine's exit waits for it.
#pragma once

#include <string>

#include "engine/cloud/wire/CloudMessages.h"
#include "engine/core/Task.h"

namespace engine::cloud {

class CloudBackend {
public:
    virtual ~CloudBackend() = default;

    virtual Task<void> Initialize() = 0;
    virtual bool IsSignedIn() const = 0;
    virtual Task<void> SignInAnonymously() = 0;
    /// Finishes with the name as the service keeps it.
    virtual Task<std::string> UpdatePlayerName(const std::string& name) = 0;
    /// Finishes with the player's entry on the board after the score was recorded.
    virtual Task<ScoreEntry> AddScore(const std::string& boardId, double score) = 0;
    virtual Task<ScoresPage> GetScores(const std::string& boardId, int limit) = 0;
    virtual Task<ConfigValues> FetchConfig(const ConfigRequest& request) = 0;
};

}  // namespace engine::cloud
