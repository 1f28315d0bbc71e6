/// Track-generation parameters of one difficulty; a plain value record.
#pragma once

// Carries one difficulty's settings by value, every number starting at 0 until it is filled in.
struct DifficultyParams {
    float minGap = 0;
    float maxGap = 0;
    int minObsCount = 0;
    int maxObsCount = 0;
    float trainProb = 0;
    float tamselProb = 0;
    float scoreMultiplier = 0;
    float safeStart = 0;

    // Declaring the constructor below suppresses the implicit default one, and GetParams starts
    // from a default record, so this line is needed.
    DifficultyParams() = default;
    DifficultyParams(float minGap, float maxGap, int minObsCount, int maxObsCount, float trainProb,
                     float tamselProb, float scoreMultiplier, float safeStart)
        : minGap(minGap),
          maxGap(maxGap),
          minObsCount(minObsCount),
          maxObsCount(maxObsCount),
          trainProb(trainProb),
          tamselProb(tamselProb),
          scoreMultiplier(scoreMultiplier),
          safeStart(safeStart) {}
};
