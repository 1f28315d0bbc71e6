/// The player's progress in stored preferences: stones, the two shop items, skins, double
/// score, prices and the score multiplier. Every write is saved at once.
#pragma once

#include <string>

class ShopManager {
public:
    enum class Skin { Lumeko = 0, Olvanet = 1 };

    static inline int GlacinoPrice = 500;
    static inline int OlvanetPrice = 5000;
    static inline int FizzelPrice = 500;

    // Counts never go below 0: a negative write stores 0.
    static int StoneCount();
    static void SetStoneCount(int value);
    static int FizzelCount();
    static void SetFizzelCount(int value);
    static int GlacinoCount();
    static void SetGlacinoCount(int value);
    static bool X2Active();
    static void SetX2Active(bool value);
    static int X2RemainingMeters();
    static void SetX2RemainingMeters(int value);
    static Skin EquippedSkin();
    static void SetEquippedSkin(Skin value);

    /// Adds stones; the sum stops at the largest int instead of wrapping.
    static void AddStones(int amount);
    static bool SpendStones(int amount);
    static bool BuyFizzel();
    static bool BuyGlacino();
    /// Pays for one revive: a soda item when one is held, else one of the caller's free
    /// revives (decremented through the reference). False when neither is left.
    static bool TryUseFizzel(int& freeRevivesLeft);
    static bool IsSkinOwned(Skin skin);
    static void UnlockSkin(Skin skin);
    /// At run start: spends an ice-cream item for double score, or clears double score.
    static bool ConsumeGlacino();
    static void ResetX2();
    static float GetScoreMultiplier();

    /// The ownership key's member name ("Olvanet"; decimal digits for an unnamed value).
    static std::string SkinName(Skin skin);

private:
    static constexpr const char* KEY_STONES = "StoneCount";
    static constexpr const char* KEY_SKIN = "EquippedSkin";
    static constexpr const char* KEY_X2_ACTIVE = "X2Active";
    static constexpr const char* KEY_X2_REMAINING = "X2RemainingMeters";
    static constexpr const char* KEY_SKIN_OWNED_PREFIX = "SkinOwned_";
    static constexpr const char* KEY_FIZZEL_COUNT = "FizzelCount";
    static constexpr const char* KEY_X2_COUNT = "GlacinoCount";
};
