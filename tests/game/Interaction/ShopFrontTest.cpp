/*
 * Checks the home menu and its shop by comparing what the labels and buttons show with what the
 * progress store holds. Labels are redrawn at set moments and do not follow the store by
 * themselves, so the order of loading, writing to the store and stepping decides what a label
 * should read. Tests that load the real scene write before the first frame; those using LoadHome
 * start from a menu that is already drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HomeFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/Parkour/DifficultyManager.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/ShopManager.h"

namespace {

using InteractionShop = HomeTest;

TEST_F(InteractionShop, EveryLabelReadsTheProgressStore) {
    LoadRealScene(scenes::HOME);
    // Written after the load but before the first Step, so the first drawing already shows these
    // numbers. The high score and difficulty are left alone and show their defaults.
    ShopManager::SetStoneCount(12345);
    ShopManager::SetGlacinoCount(2);
    ShopManager::SetFizzelCount(3);
    Step();
    InteractionController& m = Menu();
    struct Case {
        engine::Ref<engine::Label> label;
        const char* text;
    };
    const Case cases[] = {
        {m.highScoreText, "最高分: 0m"},   {m.stoneCountText, "石头: 12345"},
        {m.glacinoCountText, "持有: 2"},   {m.glacinoPriceText, "500 石头"},
        {m.olvanetPriceText, "5000 石头"}, {m.fizzelCountText, "持有: 3"},
        {m.fizzelPriceText, "500 石头"},   {m.difficultyLabel, "难度: 正常 (1.2x)"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.label), c.text);

    HighScoreManager::TrySet(1234567);
    // The new high score reaches the label only through this call, as no frame runs in between.
    m.RefreshUI();
    EXPECT_EQ(TextOf(m.highScoreText), "最高分: 1234567m") << "no digit grouping";
}

TEST_F(InteractionShop, DifficultyLabelAndButtons) {
    struct Case {
        int stored;
        const char* text;
        bool easy, normal, hard;  // interactable
    };
    // The button of the stored difficulty is the one that cannot be pressed. The unknown value 5
    // is shown as normal, but it matches no button, so all three stay usable.
    const Case cases[] = {
        {0, "难度: 简单 (1x)", false, true, true},
        {1, "难度: 正常 (1.2x)", true, false, true},
        {2, "难度: 困难 (1.5x)", true, true, false},
        {5, "难度: 正常 (1.2x)", true, true, true},
    };
    for (const Case& c : cases) {
        LoadRealScene(scenes::HOME);
        engine::Prefs::SetInt("Difficulty", c.stored);
        Step();
        EXPECT_EQ(TextOf(Menu().difficultyLabel), c.text) << c.stored;
        EXPECT_EQ(Menu().easyButton->interactable, c.easy) << c.stored;
        EXPECT_EQ(Menu().normalButton->interactable, c.normal) << c.stored;
        EXPECT_EQ(Menu().hardButton->interactable, c.hard) << c.stored;
    }
}

TEST_F(InteractionShop, TheHardButtonStoresTheDifficultyAndRedrawsOnlyItsDisplay) {
    LoadHome();
    ShowMenu();
    // The menu was drawn with 0 stones before this write. If the difficulty button redrew
    // everything, the label would change to 77.
    ShopManager::SetStoneCount(77);
    ASSERT_TRUE(Click(std::string(MENU) + "HardBtn"));
    EXPECT_EQ(DifficultyManager::Current(), Difficulty::Hard);
    EXPECT_EQ(TextOf(Menu().difficultyLabel), "难度: 困难 (1.5x)");
    EXPECT_FALSE(Menu().hardButton->interactable);
    EXPECT_TRUE(Menu().easyButton->interactable);
    EXPECT_TRUE(Menu().normalButton->interactable);
    EXPECT_EQ(TextOf(Menu().stoneCountText), "石头: 0") << "the stone label is not redrawn";
}

TEST_F(InteractionShop, PurchasesShowTheirMessagesAndChangeOnlyWhatTheyBuy) {
    struct Case {
        const char* item;  // glacino, fizzel or olvanet
        int stones;
        const char* message;
        int stonesLeft;
        bool redrawn;
    };
    // Each item is tried with enough stones and with one too few. For fizzel, 600 minus the price
    // of 500 leaves 100; at 499 the purchase is refused and the stones stay.
    const Case cases[] = {
        {"glacino", 500, "购买成功! 持有: 1", 0, true},
        {"glacino", 499, "石头不足! (500)", 499, false},
        {"fizzel", 600, "购买成功! 复活+1", 100, true},
        {"fizzel", 499, "石头不足! (500)", 499, false},
        {"olvanet", 5000, "Olvanet已解锁!", 0, true},
        {"olvanet", 4999, "石头不足! (5000)", 4999, false},
    };
    for (const Case& c : cases) {
        LoadHome();
        ShowMenu();
        ShopManager::SetStoneCount(c.stones);
        // A marker that no refresh would write: if it is still there after the click, the label
        // was not redrawn.
        Menu().stoneCountText->SetText("-");
        ASSERT_TRUE(Click(std::string(MENU) + "ShopBtn"));
        const std::string item = c.item;
        const std::string row = item == "glacino"  ? "GlacinoItem/BuyGlacinoBtn"
                                : item == "fizzel" ? "FizzelItem/BuyFizzelBtn"
                                                   : "OlvanetItem/BuyOlvanetBtn";
        const std::string path = "Canvas/ShopPanel/" + row;
        ASSERT_TRUE(Click(path)) << path;
        engine::GameObject* buy = E().FindPath(path);
        EXPECT_EQ(TextOf(Menu().shopStatusText), c.message) << item << c.stones;
        EXPECT_EQ(ShopManager::StoneCount(), c.stonesLeft) << item << c.stones;
        EXPECT_EQ(TextOf(Menu().stoneCountText) != "-", c.redrawn) << item << c.stones;
        if (item == "olvanet") {
            const bool bought = c.redrawn;
            EXPECT_EQ(ShopManager::IsSkinOwned(ShopManager::Skin::Olvanet), bought);
            EXPECT_EQ(buy->Get<engine::Button>()->interactable, !bought);
            EXPECT_EQ(buy->GetInChildren<engine::Label>()->Text(), bought ? "已拥有" : "购买");
        }
        // Clears what this case bought. Otherwise the next olvanet case would meet a skin already
        // owned, and a glacino count would not start from 0.
        engine::Prefs::DeleteKey("SkinOwned_Olvanet");
        ShopManager::SetGlacinoCount(0);
        ShopManager::SetFizzelCount(0);
    }
}

TEST_F(InteractionShop, ADebugStoneCountOverridesEveryRefresh) {
    LoadRealScene(scenes::HOME);
    // Set before the first frame, so the first refresh writes it to the store. The purchase costs
    // 500 and would leave 9499, but the refresh after it puts 9999 back.
    InteractionController::Instance->debugStoneCount = 9999;
    Step();
    EXPECT_EQ(ShopManager::StoneCount(), 9999);
    Menu().OnBuyGlacino();
    EXPECT_EQ(ShopManager::GlacinoCount(), 1);
    EXPECT_EQ(ShopManager::StoneCount(), 9999);
}

TEST_F(InteractionShop, APurchaseWithoutAStatusLabelStillBuysAndSaves) {
    LoadHome();
    // The controller must then buy without a label to write its message to. Two purchases at 500
    // use up the 1000 stones, and the results survive the restart without the test saving
    // anything.
    E().Destroy(&Menu().shopStatusText->Owner());
    Step();
    ShopManager::SetStoneCount(1000);
    Menu().OnBuyGlacino();
    Menu().OnBuyFizzel();
    RestartEngine();
    EXPECT_EQ(ShopManager::GlacinoCount(), 1);
    EXPECT_EQ(ShopManager::FizzelCount(), 1);
    EXPECT_EQ(ShopManager::StoneCount(), 0);
}

// What the player sees of the buttons' states in the menu and the shop.
TEST_F(InteractionShop, TheCurrentDifficultyAndTheOwnedSkinLookFadedAndButtonsAnswerThePointer) {
    using State = engine::Button::State;
    LoadHome();
    ShowMenu();
    auto button = [&](const std::string& path) {
        engine::GameObject* go = E().FindPath(path);
        return go ? go->Get<engine::Button>() : nullptr;
    };
    // Asks for the state, the tint and the result on screen together: the drawn alpha must be
    // lower than the image's own, so a disabled tint that changed nothing visible would fail.
    auto faded = [](engine::Button* b) {
        const engine::Image* image = b->TargetImage();
        return b->CurrentState() == State::Disabled && image->tint == b->colors.disabledColor &&
               image->DrawnColor().a < image->color.a;
    };
    const std::string menu = MENU;
    ASSERT_EQ(DifficultyManager::Current(), Difficulty::Normal);
    EXPECT_TRUE(faded(button(menu + "NormalBtn"))) << "the current difficulty";
    EXPECT_FALSE(faded(button(menu + "EasyBtn")));
    EXPECT_FALSE(faded(button(menu + "HardBtn")));

    ASSERT_TRUE(Click(menu + "HardBtn"));
    EXPECT_TRUE(faded(button(menu + "HardBtn"))) << "now the current one";
    EXPECT_EQ(button(menu + "NormalBtn")->CurrentState(), State::Normal);
    EXPECT_EQ(button(menu + "NormalBtn")->TargetImage()->tint,
              button(menu + "NormalBtn")->colors.normalColor);

    // The mouse over the start button lights it; held down it darkens.
    engine::Button* start = button(menu + "StartButton");
    const engine::Vec2 at = engine::UiRect::ScreenRectOf(start->Owner()).Center();
    auto x = std::to_string(at.x), y = std::to_string(at.y);
    // The pointer arrives at frame 1 and presses at frame 3, so the first two steps see only the
    // hover and the next two see the press.
    Play("1 mouse move " + x + " " + y + "\n3 mouse down " + x + " " + y);
    Step(2);
    EXPECT_EQ(start->TargetImage()->tint, start->colors.highlightedColor);
    Step(2);
    EXPECT_EQ(start->TargetImage()->tint, start->colors.pressedColor);
    // The pointer leaves before the button is released, so the press does not count as a click.
    // Frame numbers start again from 1 with each Play.
    Play("1 mouse move 5 5\n2 mouse up 5 5");
    Step(3);
    EXPECT_EQ(start->TargetImage()->tint, start->colors.normalColor) << "pressed off it: no start";

    ShopManager::SetStoneCount(5000);
    ASSERT_TRUE(Click(menu + "ShopBtn"));
    ASSERT_TRUE(Click("Canvas/ShopPanel/OlvanetItem/BuyOlvanetBtn"));
    engine::Button* skin = button("Canvas/ShopPanel/OlvanetItem/BuyOlvanetBtn");
    EXPECT_EQ(skin->Owner().GetInChildren<engine::Label>()->Text(), "已拥有");
    EXPECT_TRUE(faded(skin));
    // The skin took all 5000 stones, so this item cannot be paid for now, yet its button is not
    // faded: lack of stones does not disable a purchase button.
    EXPECT_FALSE(faded(button("Canvas/ShopPanel/GlacinoItem/BuyGlacinoBtn")));
}

}  // namespace
