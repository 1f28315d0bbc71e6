/*
 * Taps a model's head and body through simulated input and checks which sound and which animation
 * follow. A part's world position is turned into screen pixels by the camera and played as a
 * scripted input line; the outcome is read from the animator's state and from the calls that the
 * null audio backend recorded. Sound counts run on for a whole test, so a later check also sees
 * the plays of earlier rounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuild.h"
#include "game/Interaction/MouseClickAtInterface.h"
#include "game/scenes/Models.h"
#include "support/SceneTestContext.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

class InteractionTaps : public testsupport::SceneTestContext {
protected:
    // The parts are 0.8 cubes centred at heights 1.6 and 0.6, so the head spans 1.2 to 2.0 and the
    // body 0.2 to 1.0 without overlap. The last Step runs a first frame before a test taps.
    InteractionTaps() {
        GameObject* cam = E().CreateObject("Main Camera");
        cam->SetTag(engine::Camera::MAIN_TAG);
        cam->transform.SetPosition({0, 1, -5});
        camera = cam->Add<engine::Camera>();

        model = E().CreateObject("Model");
        anim = model->Add<engine::Animator>(scenes::HomeCharacterController());
        model->Add<engine::AudioSource>()->playOnStart = false;
        AddPart("Head", {0, 1.6f, 0});
        AddPart("Body", {0, 0.6f, 0});
        taps = model->Add<MouseClickAtInterface>();
        taps->hey = engine::AudioClip::Tone("Hey", 600, 0.1f);
        taps->kick = engine::AudioClip::Tone("Kick", 200, 0.1f);
        taps->smile = engine::AudioClip::Tone("Smile", 800, 0.1f);
        taps->crying = engine::AudioClip::Tone("Crying", 300, 0.1f);
        Step();
    }
    void AddPart(const char* tag, Vec3 at) {
        GameObject* part = E().CreateObject(tag, &model->transform);
        part->SetTag(tag);
        part->SetLayer(3);
        part->transform.SetLocalPosition(at);
        part->Add<engine::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
    }
    Vec2 ScreenOf(const char* part) {
        const Vec3 p = camera->WorldToScreenPoint(model->transform.Find(part)->Position(),
                                                  static_cast<float>(E().screen.width),
                                                  static_cast<float>(E().screen.height));
        return {p.x, p.y};
    }
    static std::string At(Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    void Tap(const char* part) {
        Play("1 tap " + At(ScreenOf(part)));
        Step(2);
    }
    int Plays(const std::string& clip) {
        auto& backend =
            dynamic_cast<engine::NullAudioBackend&>(E().Get<engine::AudioSystem>().Backend());
        int n = 0;
        for (const auto& call : backend.Calls()) n += call.op == "play" && call.clip == clip;
        return n;
    }
    /// Taps `part` at these times (seconds from the first tap).
    void TapAtTimes(const char* part, const std::vector<double>& times) {
        // Each Tap itself advances two steps, so these are added to the clock and shorten the next
        // wait: for times 0 and 0.5 the second wait is 0.5 less two steps. The times must lie
        // further apart than that.
        double now = 0;
        for (double t : times) {
            Simulate(t - now);
            now = t;
            Tap(part);
            now += 2 * STEP;
        }
    }

    engine::Camera* camera = nullptr;
    GameObject* model = nullptr;
    engine::Animator* anim = nullptr;
    MouseClickAtInterface* taps = nullptr;
};

TEST_F(InteractionTaps, FiveHeadTapsWithinTwoSecondsKick) {
    struct Case {
        std::vector<double> times;
        int voices;
        bool kick;
    };
    // In the first row the fifth tap comes 1.98 s after the first and brings the kick in place of
    // a fifth "Hey", hence four voices.
    const Case cases[] = {
        {{0, 0.5, 1.0, 1.5, 1.98}, 4, true},
        {{0, 0.6, 1.2, 1.8, 2.4}, 5, false},  // the first tap has dropped out by the fifth
    };
    for (const Case& c : cases) {
        anim->Play("Idle");
        // Three seconds outlast the two-second window, so taps of the previous row cannot count in
        // this one.
        Simulate(3);
        const int before = Plays("Hey");
        TapAtTimes("Head", c.times);
        EXPECT_EQ(Plays("Hey") - before, c.voices) << c.times.back();
        Step();
        EXPECT_EQ(anim->IsInState("Kick"), c.kick) << c.times.back();
    }
}

TEST_F(InteractionTaps, BodyTapsSmileOnceAfterTheLastOrCryAtTheFifth) {
    TapAtTimes("Body", {0, 0.2});
    // The delay runs from the last tap: a little over 0.33 s after it nothing has happened, though
    // the first tap is 0.2 s older, and 0.03 s later the smile is there. Two taps give one smile.
    Simulate(0.33);
    EXPECT_TRUE(anim->IsInState("Idle")) << "still waiting for the smile";
    Simulate(0.03);
    EXPECT_TRUE(anim->IsInState("Smile"));
    EXPECT_EQ(Plays("Smile"), 1);

    anim->Play("Idle");
    Simulate(3);
    TapAtTimes("Body", {0, 0.05, 0.1, 0.15, 0.2});
    Step();
    EXPECT_TRUE(anim->IsInState("Crying"));
    EXPECT_EQ(Plays("Crying"), 1);
    Simulate(0.5);
    EXPECT_EQ(Plays("Smile"), 1) << "the cry cancelled the waiting smile";
}

TEST_F(InteractionTaps, TapsWhileNotIdleAreIgnoredAndNotCounted) {
    TapAtTimes("Head", {0, 0.1, 0.2, 0.3, 0.4});
    Step();
    ASSERT_TRUE(anim->IsInState("Kick"));
    const int voices = Plays("Hey");
    Tap("Head");
    EXPECT_EQ(Plays("Hey"), voices);
    // All taps of this test fall inside one two-second window. Staying idle after four new ones
    // therefore also needs the five taps of the first kick to be forgotten.
    anim->Play("Idle");
    Step();
    TapAtTimes("Head", {0, 0.1, 0.2, 0.3});
    Step();
    EXPECT_TRUE(anim->IsInState("Idle")) << "four new taps: the ignored one did not count";
}

TEST_F(InteractionTaps, APressThatTravelsMoreThanTwentyPixelsIsNoTap) {
    struct Case {
        float travel;
        int voices;
    };
    // The finger moves out and comes back before it lifts, so the farthest distance decides and
    // not the one between press and release: 20 pixels still make a tap, 21 do not.
    for (const Case& c : {Case{20, 1}, Case{21, 0}}) {
        const int before = Plays("Hey");
        const Vec2 head = ScreenOf("Head");
        Play("1 touch down " + At(head) + "\n2 touch move " + At(head + Vec2{c.travel, 0}) +
             "\n3 touch move " + At(head) + "\n4 touch up " + At(head));
        Step(5);
        EXPECT_EQ(Plays("Hey") - before, c.voices) << c.travel;
    }
}

TEST_F(InteractionTaps, UiInFrontOfTheModelTakesTheTap) {
    const Vec2 head = ScreenOf("Head");
    engine::Transform& canvas = engine::MakeCanvas(E())->transform;
    engine::UiObject(E(), "Button", canvas, {0, 0}, {0.5f, 0.5f}, head, {80, 80})
        ->Add<engine::Image>();
    Step();
    Tap("Head");
    EXPECT_EQ(Plays("Hey"), 0);
}

}  // namespace
