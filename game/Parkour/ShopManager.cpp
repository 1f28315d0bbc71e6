/*
 * Keeps the player's stones, items, skins and double-score state in preferences, with no cached
 * copy, so a getter reflects the latest write. Purchases go through SpendStones and add the item
 * only if it succeeds. ConsumeGlacino sets the double-score flag, GetScoreMultiplier reads it and
 * ResetX2 clears it.
 */
#include "game/Parkour/ShopManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/prefs/Prefs.h"
#include "game/Parkour/DifficultyManager.h"

using engine::Prefs;

namespace {

void WriteCount(const char* key, int value) {
    Prefs::SetInt(key, std::max(0, value));
    Prefs::Save();
}

// Stored counts must never wrap to a negative (and so be lost) when they grow.
int SaturatingAdd(int a, int b) {
    // The sum is made in 64 bits, where it cannot overflow. 2147483647 + 1 becomes 2147483648 and
    // is clamped back to 2147483647.
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

}  // namespace

int ShopManager::StoneCount() {
    return Prefs::GetInt(KEY_STONES, 0);
}
void ShopManager::SetStoneCount(int value) {
    WriteCount(KEY_STONES, value);
}
int ShopManager::FizzelCount() {
    return Prefs::GetInt(KEY_FIZZEL_COUNT, 0);
}
void ShopManager::SetFizzelCount(int value) {
    WriteCount(KEY_FIZZEL_COUNT, value);
}
int ShopManager::GlacinoCount() {
    return Prefs::GetInt(KEY_X2_COUNT, 0);
}
void ShopManager::SetGlacinoCount(int value) {
    WriteCount(KEY_X2_COUNT, value);
}
bool ShopManager::X2Active() {
    return Prefs::GetInt(KEY_X2_ACTIVE, 0) == 1;
}
void ShopManager::SetX2Active(bool value) {
    Prefs::SetInt(KEY_X2_ACTIVE, value ? 1 : 0);
    Prefs::Save();
}
int ShopManager::X2RemainingMeters() {
    return Prefs::GetInt(KEY_X2_REMAINING, 0);
}
void ShopManager::SetX2RemainingMeters(int value) {
    WriteCount(KEY_X2_REMAINING, value);
}
ShopManager::Skin ShopManager::EquippedSkin() {
    // The stored number is cast without a range check, so the result may match no enumerator.
    // SkinName turns such a value into digits.
    return static_cast<Skin>(Prefs::GetInt(KEY_SKIN, static_cast<int>(Skin::Lumeko)));
}
void ShopManager::SetEquippedSkin(Skin value) {
    Prefs::SetInt(KEY_SKIN, static_cast<int>(value));
    Prefs::Save();
}

// A negative amount takes stones away, and the setter stops the result at 0.
void ShopManager::AddStones(int amount) {
    SetStoneCount(SaturatingAdd(StoneCount(), amount));
}

bool ShopManager::SpendStones(int amount) {
    int stones = StoneCount();
    // With 500 stones a price of 500 succeeds and leaves 0. With 499 nothing is written.
    if (stones < amount) return false;
    SetStoneCount(stones - amount);
    return true;
}

bool ShopManager::BuyFizzel() {
    bool paid = SpendStones(FizzelPrice);
    if (paid) SetFizzelCount(SaturatingAdd(FizzelCount(), 1));
    return paid;
}

bool ShopManager::BuyGlacino() {
    bool paid = SpendStones(GlacinoPrice);
    if (paid) SetGlacinoCount(SaturatingAdd(GlacinoCount(), 1));
    return paid;
}

// Held items go first. With two items and one free revive, the first two calls use the items, the
// third the free revive, and the fourth returns false.
bool ShopManager::TryUseFizzel(int& freeRevivesLeft) {
    if (FizzelCount() > 0) {
        SetFizzelCount(FizzelCount() - 1);
        return true;
    }
    if (freeRevivesLeft > 0) {
        --freeRevivesLeft;
        return true;
    }
    return false;
}

// These names are part of the stored ownership keys, such as "SkinOwned_Olvanet". Changing one
// would make skins already unlocked read as not owned.
std::string ShopManager::SkinName(Skin skin) {
    switch (skin) {
        case Skin::Lumeko:
            return "Lumeko";
        case Skin::Olvanet:
            return "Olvanet";
    }
    return std::to_string(static_cast<int>(skin));
}

bool ShopManager::IsSkinOwned(Skin skin) {
    // The default skin needs no stored key, so it is owned even with empty preferences.
    if (skin == Skin::Lumeko) return true;
    return Prefs::GetInt(KEY_SKIN_OWNED_PREFIX + SkinName(skin), 0) == 1;
}

void ShopManager::UnlockSkin(Skin skin) {
    Prefs::SetInt(KEY_SKIN_OWNED_PREFIX + SkinName(skin), 1);
    Prefs::Save();
}

bool ShopManager::ConsumeGlacino() {
    int n = GlacinoCount();
    if (n > 0) {
        SetGlacinoCount(GlacinoCount() - 1);
        SetX2Active(true);
        // The largest int, so no real distance reaches it. The multiplier depends on the active
        // flag alone, not on this number.
        SetX2RemainingMeters(2147483647);
        return true;
    }
    // Clears a flag left over from an earlier run, which would otherwise double this run's score
    // for free.
    SetX2Active(false);
    return false;
}

void ShopManager::ResetX2() {
    SetX2Active(false);
    SetX2RemainingMeters(0);
}

float ShopManager::GetScoreMultiplier() {
    float m = DifficultyManager::GetParams().scoreMultiplier;
    // A difficulty multiplier of 1.5 becomes 3 while double score is active.
    return X2Active() ? m + m : m;
}
