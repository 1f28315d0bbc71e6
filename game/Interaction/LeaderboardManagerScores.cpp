// LeaderboardManager: fetching the top ten and writing the rows.
#include <cmath>
#include <limits>

#include "engine/cloud/CloudServices.h"
#include "engine/cloud/wire/CloudText.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Interaction/LeaderboardManager.h"

using engine::Log;

namespace {

// GOLD marks ranks below 4, WHITE the other filled rows and GREY the rows without an entry.
const engine::Color GOLD{1, 0.85f, 0.3f, 1};
const engine::Color WHITE{1, 1, 1, 1};
const engine::Color GREY{0.5f, 0.5f, 0.5f, 1};

// The service is not ours to trust: NaN, infinities and values past 32 bits must not reach
// an integer conversion.
std::int32_t ToWholeScore(double score) {
    if (std::isnan(score)) return 0;
    // Both limits are exact as doubles, so the comparisons are too. What lies between them is cut
    // towards zero: 123.9 gives 123 and -0.5 gives 0, while 3e9 is held at 2147483647.
    constexpr double LOW = std::numeric_limits<std::int32_t>::min();
    constexpr double HIGH = std::numeric_limits<std::int32_t>::max();
    if (score <= LOW) return std::numeric_limits<std::int32_t>::min();
    if (score >= HIGH) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(score);
}

// The label lists are public and may be shorter than ROW_COUNT, so an index past the end counts as
// a missing label.
engine::Label* RowLabel(const std::vector<engine::Ref<engine::Label>>& labels, size_t i) {
    return i < labels.size() ? labels[i].Get() : nullptr;
}

}  // namespace

void LeaderboardManager::FetchTopScores() {
    Log::Info(std::string("FetchTopScores called, IsReady=") + (isReady ? "True" : "False"));
    if (isReady) StartRoutine(FetchRoutine());
}

// Turns the fetched page into display entries and hands them to OnScoresLoaded; RefreshUI is a
// listener there, added at the first frame. A fault raises OnError instead and leaves the rows as
// they were.
engine::Routine LeaderboardManager::FetchRoutine() {
    engine::cloud::CloudServices& cloud = GetEngine().Get<engine::cloud::CloudServices>();
    engine::Task<engine::cloud::ScoresPage> fetch =
        co_await cloud.GetScores(LEADERBOARD_ID, PAGE_LIMIT);
    if (fetch.IsFaulted()) {
        Log::Error("Fetch scores failed: " + fetch.Error().message);
        if (OnError) OnError->Invoke(LOAD_FAILED);
        co_return;
    }
    if (!fetch.IsSucceeded()) co_return;  // cancelled: no event, the rows stay
    std::vector<LeaderboardEntry> entries;
    for (const engine::cloud::ScoreEntry& e : fetch.Result().results) {
        LeaderboardEntry entry;
        entry.rank = e.rank;
        entry.name = engine::cloud::SanitizeForDisplay(e.name);
        if (entry.name.empty()) entry.name = "Player";
        entry.score = ToWholeScore(e.score);
        entries.push_back(std::move(entry));
    }
    if (OnScoresLoaded) OnScoresLoaded->Invoke(entries);
}

// Goes through all ten rows whatever arrived, so rows from a longer earlier list are reset. With
// three entries, rows 4 to 10 show their own number, "---" and "-".
void LeaderboardManager::RefreshUI(const std::vector<LeaderboardEntry>& entries) {
    for (size_t i = 0; i < static_cast<size_t>(ROW_COUNT); ++i) {
        engine::Label* rank = RowLabel(rankTexts, i);
        engine::Label* name = RowLabel(nameTexts, i);
        engine::Label* score = RowLabel(scoreTexts, i);
        // A row missing any of its labels is left out rather than half written.
        if (!rank || !name || !score) continue;
        if (i < entries.size()) {
            const LeaderboardEntry& e = entries[i];
            // The number and colour come from the service's rank, not from the row's position.
            rank->SetText(std::to_string(e.rank) + ".");
            rank->color = e.rank < 4 ? GOLD : WHITE;
            name->SetText(e.name);
            score->SetText(std::to_string(e.score) + "m");
        } else {
            rank->SetText(std::to_string(i + 1) + ".");
            rank->color = GREY;
            name->SetText("---");
            score->SetText("-");
        }
    }
}
