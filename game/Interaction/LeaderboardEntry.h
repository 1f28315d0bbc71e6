/// One fetched row of the cloud leaderboard, as the display shows it.
#pragma once

#include <cstdint>
#include <string>

struct LeaderboardEntry {
    std::int32_t rank = 0;
    /// Plain text, at most 12 UTF-16 units; "Player" when the service gave none.
    std::string name;
    /// Whole metres, the fractional part dropped.
    std::int32_t score = 0;
};
