/*
 * Shows the home menu's shop and difficulty state and handles the purchases. Counts, prices and
 * ownership live in ShopManager and the level in DifficultyManager, so the labels are only copies
 * and go stale until a refresh. A buy handler lets ShopManager take the payment first; a refusal
 * ends in a status message with the price, a success in a message and a full RefreshUI.
 */
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/Interaction/InteractionController.h"
#include "game/Parkour/DifficultyManager.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/ShopManager.h"

using std::to_string;

namespace {

void SetLabel(const engine::Ref<engine::Label>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

std::string NotEnoughStones(int price) {
    return "石头不足! (" + to_string(price) + ")";
}

}  // namespace

// A debugStoneCount of 0 or more is written into ShopManager before the labels are read, so the
// refresh shows that number; a negative value leaves the real count alone.
void InteractionController::RefreshUI() {
    if (debugStoneCount >= 0) ShopManager::SetStoneCount(debugStoneCount);
    SetLabel(highScoreText, "最高分: " + to_string(HighScoreManager::Get()) + "m");
    SetLabel(stoneCountText, "石头: " + to_string(ShopManager::StoneCount()));
    SetLabel(glacinoCountText, "持有: " + to_string(ShopManager::GlacinoCount()));
    SetLabel(glacinoPriceText, to_string(ShopManager::GlacinoPrice) + " 石头");
    SetLabel(olvanetPriceText, to_string(ShopManager::OlvanetPrice) + " 石头");
    SetLabel(fizzelCountText, "持有: " + to_string(ShopManager::FizzelCount()));
    SetLabel(fizzelPriceText, to_string(ShopManager::FizzelPrice) + " 石头");
    // Once the skin is owned its button stays visible but can't be pressed, which keeps a player
    // from paying for it again.
    if (engine::Button* skin = buyOlvanetButton.Get();
        skin && ShopManager::IsSkinOwned(ShopManager::Skin::Olvanet)) {
        if (auto* text = skin->Owner().GetInChildren<engine::Label>()) text->SetText("已拥有");
        skin->interactable = false;
    }
    RefreshDifficulty();
}

// The current level's own button is disabled, so only a change can be clicked. A level other than
// 0 or 2 is labelled as normal.
void InteractionController::RefreshDifficulty() {
    const int c = static_cast<int>(DifficultyManager::Current());
    SetLabel(difficultyLabel, c == 0   ? "难度: 简单 (1x)"
                              : c == 2 ? "难度: 困难 (1.5x)"
                                       : "难度: 正常 (1.2x)");
    if (easyButton) easyButton->interactable = c != 0;
    if (normalButton) normalButton->interactable = c != 1;
    if (hardButton) hardButton->interactable = c != 2;
}

void InteractionController::SetDifficulty(Difficulty d) {
    DifficultyManager::SetCurrent(d);
    RefreshDifficulty();
}

void InteractionController::ShowStatus(const std::string& message) {
    SetLabel(shopStatusText, message);
}

void InteractionController::OnBuyGlacino() {
    if (!ShopManager::BuyGlacino()) {
        ShowStatus(NotEnoughStones(ShopManager::GlacinoPrice));
        return;
    }
    ShowStatus("购买成功! 持有: " + to_string(ShopManager::GlacinoCount()));
    RefreshUI();
}

void InteractionController::OnBuyFizzel() {
    if (!ShopManager::BuyFizzel()) {
        ShowStatus(NotEnoughStones(ShopManager::FizzelPrice));
        return;
    }
    ShowStatus("购买成功! 复活+" + to_string(ShopManager::FizzelCount()));
    RefreshUI();
}

// The skin is unlocked only after the stones are spent, and the refresh that follows turns the
// button off.
void InteractionController::OnBuyOlvanet() {
    if (!ShopManager::SpendStones(ShopManager::OlvanetPrice)) {
        ShowStatus(NotEnoughStones(ShopManager::OlvanetPrice));
        return;
    }
    ShopManager::UnlockSkin(ShopManager::Skin::Olvanet);
    ShowStatus("Olvanet已解锁!");
    RefreshUI();
}
