/// The home scene's link to the cloud services: the one manager that survives scene loads,
/// the start-up and guest sign-in, the player's display name, score submission and the ten
/// leaderboard rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ValueEvent.h"
#include "game/Interaction/LeaderboardEntry.h"

class LeaderboardManager : public engine::Component {
public:
    static constexpr const char* LEADERBOARD_ID = "HighScore";
    static constexpr const char* NAME_KEY = "PlayerName";
    static constexpr int ROW_COUNT = 10;
    static constexpr int PAGE_LIMIT = 10;
    static constexpr const char* LOAD_FAILED = "排行榜加载失败";

    /// The surviving manager; set by the manager itself at creation.
    static inline engine::Ref<LeaderboardManager> Instance;

    engine::Ref<engine::InputField> nameInputField;
    std::vector<engine::Ref<engine::Label>> rankTexts =
        std::vector<engine::Ref<engine::Label>>(ROW_COUNT);
    std::vector<engine::Ref<engine::Label>> nameTexts =
        std::vector<engine::Ref<engine::Label>>(ROW_COUNT);
    std::vector<engine::Ref<engine::Label>> scoreTexts =
        std::vector<engine::Ref<engine::Label>>(ROW_COUNT);

    /// Unset events are made at the first frame.
    std::optional<engine::ValueEvent<std::string>> OnNameChanged;
    std::optional<engine::ValueEvent<std::vector<LeaderboardEntry>>> OnScoresLoaded;
    std::optional<engine::ValueEvent<std::string>> OnError;

    /// True once a player is signed in; never false again.
    bool IsReady() const { return isReady; }
    /// The stored display name; the first read stores a default "Player" + four digits.
    std::string PlayerName() const;
    /// Stores the trimmed name (cut to 12 UTF-16 units) and pushes it when signed in.
    void SetPlayerName(const std::string& name);
    /// Starts sending `score` to the board and returns at once.
    void SubmitScore(std::int32_t score);
    /// Starts a fetch of the top ten when signed in; the rows change when it arrives.
    void FetchTopScores();

protected:
    void OnCreated() override;
    void OnFirstFrame() override;

private:
    engine::Routine InitializeNimbo();
    engine::Routine SignIn(engine::TaskSource<void> done);
    engine::Routine Submit(std::int32_t score);
    engine::Routine FetchRoutine();
    void RefreshUI(const std::vector<LeaderboardEntry>& entries);

    bool isReady = false;
};
