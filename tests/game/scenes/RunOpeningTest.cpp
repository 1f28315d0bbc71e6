// The shipped run scene's opening: the first-frame order of loader, intro, speed bar and
// runner, the chosen model, the intro's hand-over to the game camera and the run music.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/Parkour/FenraController.h"
#include "game/Parkour/IntroDirector.h"
#include "game/Parkour/ItemSystem.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/RunIntro.h"
#include "game/scenes/Scenes.h"
#include "support/RunnerFloor.h"
#include "support/SceneTestContext.h"

namespace {

using engine::LogLevel;

class RunOpeningTest : public testsupport::SceneTestContext {
protected:
    /// Loads the run scene with `row` stored as the chosen character.
    void LoadRun(int row) {
        // Stored before the scene loads, so the choice is in place when the loader picks the
        // model.
        engine::Prefs::SetInt("SelectedCharacter", row);
        E().Get<engine::AudioSystem>();
        LoadRealScene(scenes::RUN);
        testsupport::AddFloorUnderRunner(E());
        music = scenes::FindRunMusic(E());
        // A failed ASSERT leaves only LoadRun, not the test that called it, so the fields set
        // after it keep their null or zero values.
        ASSERT_NE(music, nullptr);
        runner = PlayerController::Local.Get();
        ASSERT_NE(runner, nullptr);
        // The length of the clip on the RunDirector is part of the intro's timing, so the tests
        // add it to their waits and follow along if the clip changes.
        hold = E().Find("RunDirector")->Get<engine::AudioSource>()->clip->Length();
    }
    /// Steps until the runner is switched on (the intro switches it off at the first frame);
    /// the frames it took.
    int StepToRunStart() {
        int frames = 0;
        // Steps before it looks, because the runner is still enabled right after loading; testing
        // first would report a start after zero frames. The cap of 2000 frames ends the wait if
        // the runner never starts.
        do {
            Step();
            ++frames;
        } while (!runner->Enabled() && frames < 2000);
        return frames;
    }
    engine::GameObject& RunnerObject() { return runner->Owner(); }
    engine::Button* PauseButton() {
        return E().FindPath("Canvas/PauseButton")->Get<engine::Button>();
    }

    PlayerController* runner = nullptr;
    engine::AudioSource* music = nullptr;
    double hold = 0;
};

TEST_F(RunOpeningTest, LoaderThenIntroThenSpeedBarThenRunner) {
    LoadRun(1);
    Step();
    // The intro switched the runner off before its first frame: its HUD set-up has not run.
    EXPECT_FALSE(runner->Enabled());
    EXPECT_EQ(E().FindPath("Canvas/CoinText")->Get<engine::Label>()->Text(), "");
    engine::GameObject* model = RunnerObject().transform.Find("Olvanet")
                                    ? &RunnerObject().transform.Find("Olvanet")->Owner()
                                    : nullptr;
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(runner->anim.Get(), model->Get<engine::Animator>());
    Step();
    ASSERT_EQ(RunnerObject().transform.ChildCount(), 1) << "only the chosen model is left";

    PauseButton()->Click();
    EXPECT_EQ(engine::GameTime::Scale(), 1) << "no pause the intro could not get out of";

    const int frames = StepToRunStart();
    // The count leaves out the two frames already stepped above; the tolerance of three frames
    // covers them.
    EXPECT_NEAR(frames * STEP, 0.3 + hold, 3 * STEP);
    EXPECT_EQ(runner->anim.Get(), model->Get<engine::Animator>());
    Step(20);
    // The start-of-run blink reaches the chosen model: the runner collected its renderers.
    bool blinked = false;
    for (auto* r : model->GetAllInChildren<engine::MeshRenderer>(true)) {
        // The blink shows as alpha below 1 on a renderer's own materials; a single faded renderer
        // is enough.
        blinked |= r->HasOwnMaterials() && r->Materials().front()->GetColor("_Color").a < 1;
    }
    EXPECT_TRUE(blinked);

    // The speed bar's listener went with the runner's first frame: a click only toggles.
    EXPECT_EQ(PauseButton()->onClick.CodeListenerCount(), 1u);
    PauseButton()->Click();
    EXPECT_EQ(engine::GameTime::Scale(), 0);
    PauseButton()->Click();
    EXPECT_EQ(engine::GameTime::Scale(), 1);
}

TEST_F(RunOpeningTest, TheIntroHandsOverToTheGameCameraStartsTheMusicAndGoes) {
    LoadRun(0);
    Step(3);
    auto& rig = E().Get<engine::CameraBrain>();
    EXPECT_EQ(rig.LiveCamera()->Owner().Name(), "IntroVCam");
    EXPECT_FALSE(music->IsPlaying()) << "the music waits for the intro";
    // The intro is over 3 s plus the hold after loading, later than the runner's start at 0.3 s
    // plus the hold. The extra 0.05 s leaves a few frames for the hand-over.
    Simulate(3.0 + hold + 0.05);
    // Rules out that the intro's objects are missing merely because another scene has been loaded.
    ASSERT_EQ(E().ActiveSceneIndex(), scenes::RUN);
    EXPECT_EQ(E().FindFirst<IntroDirector>(), nullptr);
    EXPECT_FALSE(E().Find("IntroVCam"));
    EXPECT_EQ(rig.LiveCamera()->Owner().Name(), "GameVCam");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(music->mute);

    const engine::Vec3 at = RunnerObject().transform.Position();
    const engine::Vec3 cam = engine::Camera::Main(E())->Xform().Position();
    EXPECT_NEAR(cam.z, at.z - 5, 0.5f) << "behind the runner";
    EXPECT_NEAR(cam.y, at.y + 2.5f, 0.5f);

    FenraController* orsela = runner->fenra.Get();
    ASSERT_NE(orsela, nullptr);
    EXPECT_EQ(orsela->Owner().Name(), "Orsela");
    // Orsela is held to exactly 8 behind the runner and level with it, while the camera above gets
    // half a unit of slack.
    EXPECT_FLOAT_EQ(orsela->Xform().Position().z, at.z - 8);
    EXPECT_FLOAT_EQ(orsela->Xform().Position().y, at.y);
}

TEST_F(RunOpeningTest, KeysPressedDuringTheIntroDoNotCarryIntoTheRun) {
    LoadRun(0);
    // The last key comes at frame 100, about 0.7 s in. The test only means something while the
    // intro, 0.3 s plus the hold, lasts longer than that.
    Play("20 press a\n60 press s\n100 press w\n");
    StepToRunStart();
    Step(30);
    // Lane 1 is the middle one, at x = 0; a key carried over from the intro would have moved the
    // runner to lane 0.
    EXPECT_EQ(runner->currentLane, 1);
    EXPECT_NEAR(RunnerObject().transform.Position().x, 0, 1e-4f);
    EXPECT_EQ(runner->anim->CurrentState(), "Run") << "no slide or jump queued up";
    Play("1 press a\n");
    Step(3);
    EXPECT_EQ(runner->currentLane, 0) << "and the keys work once the run is on";
}

TEST_F(RunOpeningTest, AStoredRowOutsideTheRosterRunsRowZero) {
    // One value below the roster and one beyond its end, since either could come out of the stored
    // preferences.
    for (int row : {-1, 7}) {
        SCOPED_TRACE(row);
        RestartEngine();
        LoadRun(row);
        Step(2);
        // The message is compared word for word with the row number in it, so its wording here and
        // in the loader must change together.
        EXPECT_TRUE(log.Has(
            LogLevel::Warning,
            "ParkourCharacterLoader: 索引 " + std::to_string(row) + " 的预制体无效，使用默认"));
        ASSERT_NE(RunnerObject().transform.Find("Lumeko"), nullptr);
        StepToRunStart();
        Step(40);
        EXPECT_TRUE(runner->anim->IsInState("Run"));
    }
}

TEST_F(RunOpeningTest, TheRunnersFirstFrameRefillsTheLives) {
    LoadRun(0);
    ItemSystem* lives = ItemSystem::Instance.Get();
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->maxLives, 0) << "the shipped run has no spare lives";
    // Raised before the first frame, so that there are two lives to spend during the intro. The
    // two hits bring the count to 0, and the 2 at the end can then only come from a refill.
    lives->maxLives = 2;
    Step();
    EXPECT_TRUE(lives->TryAbsorbHit(&RunnerObject().transform));
    // A hit without a transform costs a life just like one with it.
    EXPECT_TRUE(lives->TryAbsorbHit(nullptr));
    EXPECT_EQ(lives->CurrentLives(), 0);
    StepToRunStart();
    // StepToRunStart stops as soon as it sees the runner switched on; one more frame makes sure
    // the runner's own first frame has run.
    Step();
    EXPECT_EQ(lives->CurrentLives(), 2);
}

}  // namespace
