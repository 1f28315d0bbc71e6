/// The built-in backend: guest player, display names and best scores in a SQLite file
/// ("cloud.db" in the data folder, in memory without one) and the remote configuration from a
/// JSON file shipped in the assets. Works offline; one player per device.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/cloud/CloudBackend.h"
#include "engine/core/AsyncService.h"

namespace engine::cloud {

class LocalBackend : public CloudBackend {
public:
    static constexpr const char* FILE_NAME = "cloud.db";
    /// Boards the game knows; any other id is refused like the server does.
    static constexpr const char* BOARD_IDS[] = {"HighScore"};

    LocalBackend(AsyncService& async, std::filesystem::path dataDir,
                 std::filesystem::path configFile);
    ~LocalBackend() override;
    /// assets/cloud/remote-config.json.
    static std::filesystem::path DefaultConfigFile();

    Task<void> Initialize() override;
    bool IsSignedIn() const override;
    Task<void> SignInAnonymously() override;
    Task<std::string> UpdatePlayerName(const std::string& name) override;
    Task<ScoreEntry> AddScore(const std::string& boardId, double score) override;
    Task<ScoresPage> GetScores(const std::string& boardId, int limit) override;
    Task<ConfigValues> FetchConfig(const ConfigRequest& request) override;

    struct Store;

private:
    AsyncService& async;
    // Shared with the jobs, so a job still running on a worker keeps the database open.
    std::shared_ptr<Store> store;
    std::filesystem::path configFile;
};

}  // namespace engine::cloud
