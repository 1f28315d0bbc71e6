// The screens in windows of shapes far from the portrait they were laid out for: what the
// player needs lies inside the window, and taps on it reach it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/InteractionController.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/BuildIndex.h"
#include "support/SceneTestContext.h"

namespace {

struct WindowSize {
    int width, height;
};
// The first is wider than tall, the second is a portrait narrower than 9:16 (0.4 against 0.5625),
// and the third is exactly 9:16.
const WindowSize SIZES[] = {{1400, 800}, {400, 1000}, {540, 960}};

// Labels a failure with its window, such as 400x1000, through SCOPED_TRACE.
std::string Name(WindowSize s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

class ScreenFitTest : public testsupport::SceneTestContext {
protected:
    /// A fresh engine whose window is `size`, in scene `index` after its first frame.
    void Open(WindowSize size, int index) {
        // The order matters: the size is set on the restarted engine, and before the scene loads,
        // so the first frame is already laid out for it.
        RestartEngine();
        E().screen = {size.width, size.height};
        LoadRealScene(index);
        Step();
    }
    // A missing object ends only this helper, so the caller goes on to check its other parts.
    void ExpectOnScreen(const std::string& path) {
        engine::GameObject* go = E().FindPath(path);
        ASSERT_TRUE(go) << path;
        const engine::UiRect::Rect r = engine::UiRect::ScreenRectOf(*go);
        const auto width = static_cast<float>(E().screen.width);
        const auto height = static_cast<float>(E().screen.height);
        // All four edges must lie inside, with half a pixel allowed for rounding: in a window 400
        // wide, a right edge at 400.4 passes and one at 400.6 fails.
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= width + 0.5f &&
                    r.y + r.height <= height + 0.5f)
            << path << " at " << r.x << "," << r.y << " size " << r.width << "x" << r.height;
    }
};

// Each popup is opened, measured and closed by taps before the next one, so the menu buttons are
// free again. Start comes last because it leaves the scene.
TEST_F(ScreenFitTest, TheHomeMenuShopAndLeaderboardFitAndAnswerTaps) {
    const std::string menu = "Canvas/MenuPanel/VLayout/";
    for (WindowSize size : SIZES) {
        SCOPED_TRACE(Name(size));
        Open(size, scenes::HOME);
        // The menu is shown only after a wheel input, and its parts are measured once it has had
        // 0.8 seconds to appear.
        Play("1 wheel 1");
        Simulate(0.8);
        ASSERT_TRUE(InteractionController::Instance->IsMenuShown());
        for (const char* part : {"Card", "TitleText", "EasyBtn", "HardBtn", "ShopBtn",
                                 "LeaderboardBtn", "CodeInput", "RedeemBtn", "StartButton"}) {
            ExpectOnScreen(menu + part);
        }
        ExpectOnScreen("Canvas/BGMButton");

        ASSERT_TRUE(Click(menu + "ShopBtn"));
        ExpectOnScreen("Canvas/ShopPanel");
        ASSERT_TRUE(Click("Canvas/ShopPanel/TitleBar/SClose"));
        // A closed panel is no longer found by its path, which is how the test sees that the tap
        // arrived.
        EXPECT_FALSE(E().FindPath("Canvas/ShopPanel")) << "closed by the tap on its X";

        ASSERT_TRUE(Click(menu + "LeaderboardBtn"));
        ExpectOnScreen("LeaderboardManager/LeaderboardPopup/Panel");
        ASSERT_TRUE(Click("LeaderboardManager/LeaderboardPopup/Panel/LBClose"));
        EXPECT_FALSE(E().FindPath("LeaderboardManager/LeaderboardPopup"));

        ASSERT_TRUE(Click(menu + "StartButton"));
        Simulate(0.5);
        EXPECT_EQ(E().ActiveSceneIndex(), scenes::RUN) << "the start button took the tap";
    }
}

// Taps are judged by their effect: the time scale shows pausing and resuming, and the active scene
// shows the way home.
TEST_F(ScreenFitTest, TheRunHudAndTheDeathOverlayFitAndAnswerTaps) {
    for (WindowSize size : SIZES) {
        SCOPED_TRACE(Name(size));
        Open(size, scenes::RUN);
        Simulate(5);  // past the intro
        for (const char* part : {"Canvas/TopBar", "Canvas/DistanceText", "Canvas/CoinText",
                                 "Canvas/SpeedBar", "Canvas/SpeedText", "Canvas/PauseButton"}) {
            ExpectOnScreen(part);
        }
        ASSERT_TRUE(Click("Canvas/PauseButton"));
        EXPECT_EQ(engine::GameTime::Scale(), 0) << "paused by the tap";
        // The pause overlay itself takes the tap that resumes. The game must run again before the
        // death that follows.
        ASSERT_TRUE(Click("Canvas/PauseOverlay"));
        EXPECT_EQ(engine::GameTime::Scale(), 1) << "resumed by the tap";

        PlayerController* runner = PlayerController::Local.Get();
        ASSERT_TRUE(runner);
        // The death is forced, as no obstacle can be counted on at this point of the run.
        runner->Get<engine::CharacterController>()->SetEnabled(false);
        runner->Die();
        // (The title's and count's label boxes are wider than the reference screen itself.)
        for (const char* part : {"播放视频复活", "返回主页"}) {
            ExpectOnScreen(std::string("Canvas/DeathOverlay/") + part);
        }
        ASSERT_TRUE(Click("Canvas/DeathOverlay/返回主页"));
        // The tap only asks for the home scene, and a step is given for the change to happen.
        Step();
        EXPECT_EQ(E().ActiveSceneIndex(), scenes::HOME) << "the home button took the tap";
    }
}

}  // namespace
