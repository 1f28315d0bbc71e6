/// Shared set-up of the animator tests: a runner built from primitives and curve shorthands.
#pragma once

#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "support/SceneTestContext.h"

namespace animtest {

using Property = engine::PoseTrack::Property;

/// A value that stays `v` at every time.
inline engine::Curve Hold(float v) {
    return engine::Curve::Linear(0, v, 1, v);
}
/// Linear from `from` at 0 to `to` at `seconds`.
inline engine::Curve Ramp(float from, float to, float seconds = 1) {
    return engine::Curve::Linear(0, from, seconds, to);
}

class AnimatorFixture : public testsupport::SceneTestContext {
protected:
    /// Runner/Body/{ArmL, Head}, with Body resting 1.5 up, and an animator on Runner.
    engine::GameObject* MakeRunner(std::shared_ptr<engine::AnimatorController> controller,
                                   engine::Transform* parent = nullptr) {
        engine::GameObject* root = E().CreateObject("Runner", parent);
        engine::GameObject* body = E().CreateObject("Body", &root->transform);
        body->transform.SetLocalPosition({0, 1.5f, 0});
        E().CreateObject("ArmL", &body->transform);
        E().CreateObject("Head", &body->transform);
        animator = root->Add<engine::Animator>(std::move(controller));
        return root;
    }

    /// A part of `root` that the test knows is there.
    static engine::Transform& Part(engine::GameObject* root, std::string_view path) {
        engine::Transform* t = root->transform.Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }

    /// Frames of the fixed step that make up `seconds`.
    static int Frames(double seconds) { return static_cast<int>(std::lround(seconds / STEP)); }

    engine::Animator* animator = nullptr;
};

}  // namespace animtest
