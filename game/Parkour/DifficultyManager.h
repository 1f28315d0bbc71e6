/// The stored difficulty and the fixed table of track parameters for each difficulty.
#pragma once

#include "game/Parkour/Difficulty.h"
#include "game/Parkour/DifficultyParams.h"

class DifficultyManager {
public:
    /// The stored value as it is (no range check); default Normal.
    static Difficulty Current();
    static void SetCurrent(Difficulty value);
    /// Easy for 0, hard for 2, normal for every other stored value.
    static DifficultyParams GetParams();

private:
    static constexpr const char* KEY = "Difficulty";
};
