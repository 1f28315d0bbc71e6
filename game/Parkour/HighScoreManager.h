/// The stored best score.
#pragma once

class HighScoreManager {
public:
    static int Get();
    /// Stores and saves `score` only when it beats the stored best; returns whether it did.
    static bool TrySet(int score);

private:
    static constexpr const char* KEY = "HighScore";
};
