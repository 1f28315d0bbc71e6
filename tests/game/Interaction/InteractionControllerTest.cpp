/*
 * Checks the home menu: hidden at load, opened and closed by wheel or swipe, with its camera
 * glide, content drop, shop and leaderboard buttons and the start of a run. A test loads the
 * scene, steps one frame so that the controller sets itself up, and then drives it by input or
 * direct calls. Special state, such as held items or an inactive popup, is put in place between
 * the load and that first step.
 */
#include <gtest/gtest.h>

#include "HomeFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/Parkour/ShopManager.h"

namespace {

using InteractionMenu = HomeTest;

TEST_F(InteractionMenu, FirstFrameHidesTheMenuAndKeepsTheCameraWhereItStarts) {
    LoadHome();
    EXPECT_FALSE(Menu().IsMenuShown());
    EXPECT_EQ(Menu().uiPanel->alpha, 0);
    EXPECT_FALSE(Menu().uiPanel->interactable);
    EXPECT_FALSE(Menu().uiPanel->blocksRaycasts);
    EXPECT_FLOAT_EQ(Menu().cameraDownY, CameraY());
    EXPECT_FALSE(Menu().shopPanel->ActiveSelf());
    EXPECT_EQ(E().time.targetFrameRate, 144);
    EXPECT_EQ(Menu().debugStoneCount, -1);
}

TEST_F(InteractionMenu, WheelAndSwipeThresholds) {
    struct Case {
        const char* script;
        bool shownBefore, shownAfter;
    };
    // Pairs of cases sit on either side of a limit: 0.02 and 0.016 on the wheel become 0.012 and
    // 0.0096 after scaling, so the limit lies between those, and a swipe has to exceed 50 px,
    // since 51 counts and 50 does not. A gesture towards the state the menu is already in changes
    // nothing.
    const Case cases[] = {
        {"1 wheel 1", false, true},
        {"1 wheel 0.02", false, true},    // 0.012 after scaling
        {"1 wheel 0.016", false, false},  // 0.0096
        {"1 wheel -1", true, false},
        {"1 wheel 1", true, true},
        {"1 swipe 100 600 100 549", false, true},  // 51 px down
        {"1 swipe 100 600 100 550", false, false},
        {"1 swipe 100 500 100 551", true, false},  // 51 px up
        {"1 swipe 100 500 100 550", true, true},
        {"1 swipe 100 600 100 549", true, true},  // down while shown
    };
    for (const Case& c : cases) {
        // Reloading returns the menu to hidden, so a case does not inherit the state the one
        // before it left.
        LoadHome();
        if (c.shownBefore) ShowMenu();
        Play(c.script);
        Step(10);
        EXPECT_EQ(Menu().IsMenuShown(), c.shownAfter) << c.script << " from " << c.shownBefore;
        EXPECT_EQ(Menu().uiPanel->alpha, c.shownAfter ? 1 : 0) << c.script;
    }
}

TEST_F(InteractionMenu, ShowGlidesTheCameraUpAndDropsTheContentInEachTime) {
    LoadHome();
    // Taken once, before the first show. The second round is held to the same rest position, which
    // would catch a drop whose offset adds up from show to show.
    const engine::Vec2 rest = Menu().contentLayout->anchoredPosition;
    for (int round = 0; round < 2; ++round) {
        Menu().ShowUI();
        EXPECT_FLOAT_EQ(Menu().contentLayout->anchoredPosition.y, rest.y + 300) << round;
        float lowest = rest.y + 300;
        for (int i = 0; i < 72; ++i) {  // 0.5 s
            Step();
            lowest = std::min(lowest, Menu().contentLayout->anchoredPosition.y);
        }
        EXPECT_LT(lowest, rest.y) << "the drop overshoots and settles back";
        EXPECT_FLOAT_EQ(Menu().contentLayout->anchoredPosition.y, rest.y);
        Simulate(0.2);
        EXPECT_FLOAT_EQ(CameraY(), 5.5f);
        Menu().HideUI();
        Simulate(0.7);
        EXPECT_FLOAT_EQ(CameraY(), 1.2f);
    }
}

TEST_F(InteractionMenu, ShowingDuringTheGlideDownStartsFromWhereTheCameraIs) {
    LoadHome();
    ShowMenu();
    Menu().HideUI();
    Simulate(0.2);
    const float midway = CameraY();
    ASSERT_GT(midway, 1.2f);
    ASSERT_LT(midway, 5.5f);
    Menu().ShowUI();
    EXPECT_FLOAT_EQ(CameraY(), midway);
    Step();
    EXPECT_GT(CameraY(), midway);
    Simulate(0.7);
    EXPECT_FLOAT_EQ(CameraY(), 5.5f) << "the glide down was killed";
}

TEST_F(InteractionMenu, HideIsRefusedWhileTheShopIsOpen) {
    LoadHome();
    ShowMenu();
    ASSERT_TRUE(Click(std::string(MENU) + "ShopBtn"));
    ASSERT_TRUE(Menu().shopPanel->ActiveSelf());
    // 300 px is far beyond the swipe limit, so a menu that stays open was kept by the shop and not
    // by a weak gesture. The same swipe closes it once the shop is shut.
    Play("1 swipe 100 300 100 600");
    Step(10);
    EXPECT_TRUE(Menu().IsMenuShown());
    EXPECT_TRUE(Menu().shopPanel->ActiveSelf());
    EXPECT_FLOAT_EQ(CameraY(), 5.5f);

    ASSERT_TRUE(Click("Canvas/ShopPanel/TitleBar/SClose"));
    EXPECT_FALSE(Menu().shopPanel->ActiveSelf());
    Play("1 swipe 100 300 100 600");
    Step(10);
    EXPECT_FALSE(Menu().IsMenuShown());
}

TEST_F(InteractionMenu, TheLeaderboardPopupIsFoundByNameOnlyWhenActive) {
    for (bool activeAtLoad : {true, false}) {
        LoadRealScene(scenes::HOME);
        // The popup the online services keep across loads, under its own canvas.
        engine::GameObject* popup = E().Find("LeaderboardPopup");
        ASSERT_NE(popup, nullptr);
        // Set before the first frame, so that the controller's start-up meets the popup in the
        // state under test.
        popup->SetActive(activeAtLoad);
        const size_t linesBefore = log.Lines().size();
        Step();
        ShowMenu();

        ASSERT_TRUE(Click(std::string(MENU) + "LeaderboardBtn"));
        EXPECT_EQ(popup->ActiveSelf(), activeAtLoad) << activeAtLoad;
        size_t fetches = 0;
        // The log keeps growing over both passes, so counting starts at the line noted before this
        // pass's first frame.
        for (size_t i = linesBefore; i < log.Lines().size(); ++i) {
            fetches += log.Lines()[i].text.rfind("FetchTopScores called", 0) == 0;
        }
        EXPECT_EQ(fetches, activeAtLoad ? 1u : 0u);
        if (!activeAtLoad) continue;
        Play("1 wheel -1");
        Step();
        EXPECT_TRUE(Menu().IsMenuShown()) << "the open leaderboard keeps the menu";
        ASSERT_TRUE(Click("LeaderboardManager/LeaderboardPopup/Panel/LBClose"));
        EXPECT_FALSE(popup->ActiveSelf());
    }
}

TEST_F(InteractionMenu, StartConsumesAnIceCreamStoresTheRowAndLoadsTheRunOnce) {
    struct Case {
        int glacinoHeld;
        int presses;
        int glacinoLeft;
        bool doubleScore;
    };
    // One held leaves 0 and keeps double score; none held clears the flag that was set beforehand;
    // three presses with two held leave 1, so the repeated presses must be ignored while the scene
    // load is pending.
    for (const Case& c : {Case{1, 1, 0, true}, Case{0, 1, 0, false}, Case{2, 3, 1, true}}) {
        LoadRealScene(scenes::HOME);
        ShopManager::SetGlacinoCount(c.glacinoHeld);
        ShopManager::SetX2Active(true);
        // Planted before the start, so the press has to leave the carousel's own index here,
        // whatever was stored earlier.
        engine::Prefs::SetInt("SelectedCharacter", 7);
        Step();
        ShowMenu();
        for (int i = 0; i < c.presses; ++i) {
            ASSERT_TRUE(Click(std::string(MENU) + "StartButton"));
        }
        EXPECT_EQ(ShopManager::GlacinoCount(), c.glacinoLeft) << c.glacinoHeld;
        EXPECT_EQ(ShopManager::X2Active(), c.doubleScore) << c.glacinoHeld;
        EXPECT_EQ(engine::Prefs::GetInt("SelectedCharacter", -1), Carousel().CurrentIndex());
        EXPECT_EQ(E().ActiveSceneIndex(), scenes::HOME);
        Simulate(0.3);
        EXPECT_EQ(E().ActiveSceneIndex(), scenes::RUN);
    }
}

}  // namespace
