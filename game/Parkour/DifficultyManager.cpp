/*
 * Keeps the chosen difficulty in the preferences and turns it into track parameters. The level
 * generator asks for these on its first frame, so a choice stored later does not reach a run
 * already under way.
 */
#include "game/Parkour/DifficultyManager.h"

#include "engine/prefs/Prefs.h"

using engine::Prefs;

Difficulty DifficultyManager::Current() {
    return static_cast<Difficulty>(Prefs::GetInt(KEY, static_cast<int>(Difficulty::Normal)));
}

void DifficultyManager::SetCurrent(Difficulty value) {
    Prefs::SetInt(KEY, static_cast<int>(value));
    Prefs::Save();
}

// Each branch fills all eight fields; one left out would stay at the record's 0. A stored 7
// matches neither test and gets the normal row.
DifficultyParams DifficultyManager::GetParams() {
    DifficultyParams p;
    Difficulty current = Current();
    if (current == Difficulty::Easy) {
        p.minGap = 16;
        p.maxGap = 26;
        p.minObsCount = 1;
        p.maxObsCount = 1;
        p.trainProb = 0.08f;
        p.tamselProb = 0.12f;
        p.scoreMultiplier = 1.0f;
        p.safeStart = 100;
    } else if (current == Difficulty::Hard) {
        p.minGap = 5;
        p.maxGap = 10;
        p.minObsCount = 2;
        p.maxObsCount = 2;
        p.trainProb = 0.45f;
        p.tamselProb = 0.08f;
        p.scoreMultiplier = 1.5f;
        p.safeStart = 60;
    } else {
        p.minGap = 8;
        p.maxGap = 16;
        p.minObsCount = 1;
        p.maxObsCount = 2;
        p.trainProb = 0.28f;
        p.tamselProb = 0.10f;
        p.scoreMultiplier = 1.2f;
        p.safeStart = 80;
    }
    return p;
}
