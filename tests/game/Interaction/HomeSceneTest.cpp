/*
 * Plays through the home scene as a user would: picking a character, starting a run, dying and
 * coming back, and separately tapping the shown model. Input goes through scripted pointer moves
 * and UI clicks, and results are read from the active scene index, the preferences, the singletons
 * and the log. Time must be simulated between actions, since the carousel, the menu and the scene
 * change take more than one frame.
 */
#include <gtest/gtest.h>

#include "HomeFixture.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRect.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/ShopManager.h"

namespace {

using InteractionHomeScene = HomeTest;

/// The button of an active label reading `text`, or nullptr.
engine::Button* ButtonLabelled(engine::Engine& e, const std::string& text) {
    for (engine::Label* label : e.FindAll<engine::Label>()) {
        if (label->Text() != text) continue;
        // Starts at the label's own object and climbs through its parents, so a button is found
        // however deep its caption is nested. A matching caption without a button lets the search
        // go on to the next label.
        for (engine::Transform* t = &label->Xform(); t; t = t->Parent()) {
            if (auto* button = t->Owner().Get<engine::Button>()) return button;
        }
    }
    return nullptr;
}

TEST_F(InteractionHomeScene, HomeToRunAndBackThroughTheRunnersDeath) {
    ShopManager::UnlockSkin(ShopManager::Skin::Olvanet);
    LoadHome();
    Play("1 swipe 100 500 300 500");
    Simulate(1.2);
    ASSERT_EQ(Carousel().CurrentIndex(), 1);
    ASSERT_EQ(Carousel().CurrentInstance()->Name(), "Olvanet");
    ShowMenu();
    ASSERT_TRUE(Click(std::string(MENU) + "StartButton"));
    Simulate(0.35);
    ASSERT_EQ(E().ActiveSceneIndex(), scenes::RUN);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedCharacter", -1), 1);

    // Into a gap: the runner dies by falling. The way home is either direct or through the
    // death overlay's "返回主页".
    for (int i = 0; i < 160 && E().ActiveSceneIndex() == scenes::RUN; ++i) {
        // Putting the runner at y = -20 on each pass, with z kept, makes it die by falling. The
        // loop ends when the run scene is left or after 160 passes of 0.25 s, which is 40 s.
        if (PlayerController* runner = PlayerController::Local.Get()) {
            runner->Xform().SetPosition({0, -20, runner->Xform().Position().z});
        }
        if (engine::Button* home = ButtonLabelled(E(), "返回主页")) {
            E().Get<engine::EventSystem>().ClickAt(
                engine::UiRect::ScreenRectOf(home->Owner()).Center());
        }
        Simulate(0.25);
    }
    ASSERT_EQ(E().ActiveSceneIndex(), scenes::HOME);
    Step();

    EXPECT_FALSE(Menu().IsMenuShown());
    EXPECT_GE(ShopManager::StoneCount(), 1) << "the run banked at least one stone";
    EXPECT_EQ(TextOf(Menu().stoneCountText), "石头: " + std::to_string(ShopManager::StoneCount()));
    EXPECT_EQ(Carousel().CurrentIndex(), 1) << "the carousel restores the row";
    EXPECT_EQ(Carousel().CurrentInstance()->Name(), "Olvanet");
    // The log spans both loads of the home scene, so one set-up per load gives two lines.
    int fixed = 0;
    for (const auto& line : log.Lines()) fixed += line.text.starts_with("Fonts fixed: ");
    EXPECT_EQ(fixed, 2) << "the whole set-up ran again";
}

TEST_F(InteractionHomeScene, TheShownCharacterAnswersTapsOnItsHeadAndBody) {
    LoadHome();
    engine::GameObject* model = Carousel().CurrentInstance();
    const engine::Camera* camera = engine::Camera::Main(E());
    auto tap = [&](const char* part) {
        // The part's world position is projected with the current screen size, so the tap lands on
        // it wherever the camera and model stand.
        const engine::Vec3 p = camera->WorldToScreenPoint(model->transform.Find(part)->Position(),
                                                          static_cast<float>(E().screen.width),
                                                          static_cast<float>(E().screen.height));
        Play("1 tap " + std::to_string(p.x) + " " + std::to_string(p.y));
        Step(2);
    };
    auto plays = [&](const char* clip) {
        auto& backend =
            dynamic_cast<engine::NullAudioBackend&>(E().Get<engine::AudioSystem>().Backend());
        int n = 0;
        for (const auto& call : backend.Calls()) n += call.op == "play" && call.clip == clip;
        return n;
    };
    tap("Head");
    EXPECT_EQ(plays("Hey"), 1);
    tap("Body");
    Simulate(0.4);
    EXPECT_EQ(plays("Smile"), 1);
    EXPECT_TRUE(model->Get<engine::Animator>()->IsInState("Smile"));
}

}  // namespace
