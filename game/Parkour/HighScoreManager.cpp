/*
 * Keeps the best score in the preferences, 0 when none is stored; a tie is not a new best.
 */
#include "game/Parkour/HighScoreManager.h"

#include "engine/prefs/Prefs.h"

using engine::Prefs;

int HighScoreManager::Get() {
    return Prefs::GetInt(KEY, 0);
}

bool HighScoreManager::TrySet(int score) {
    if (Get() >= score) return false;
    Prefs::SetInt(KEY, score);
    Prefs::Save();
    return true;
}
