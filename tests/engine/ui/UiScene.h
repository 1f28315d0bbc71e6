/// Test fixture for UI tests: a canvas at the default 540x960 screen and helpers that build
/// boxes and buttons and drive the pointer through the input system.
#pragma once

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "support/SceneTestContext.h"

namespace testsupport {

class UiScene : public SceneTestContext {
protected:
    engine::Canvas* MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        auto* canvas = E().CreateObject(name)->Add<engine::Canvas>();
        canvas->sortOrder = sortOrder;
        return canvas;
    }

    /// An object with an Image, `size` canvas units around `center` (from the bottom-left of
    /// the parent's rectangle).
    engine::GameObject* MakeBox(engine::Component& parent, engine::Vec2 center, engine::Vec2 size,
                                const char* name = "Box") {
        engine::GameObject* go = E().CreateObject(name, &parent.Xform());
        auto* rect = go->Add<engine::UiRect>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->anchoredPosition = center;
        rect->sizeDelta = size;
        go->Add<engine::Image>();
        return go;
    }

    /// A box with a Button that counts its clicks in `clicks`.
    engine::Button* MakeButton(engine::Component& parent, engine::Vec2 center, int* clicks,
                               engine::Vec2 size = {100, 100}, const char* name = "Button") {
        auto* button = MakeBox(parent, center, size, name)->Add<engine::Button>();
        button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }

    engine::InputSystem& Input() { return E().Get<engine::InputSystem>(); }
    engine::EventSystem& Events() { return E().Get<engine::EventSystem>(); }

    /// One frame with the mouse moved to `at` and its left button pressed or released.
    void Mouse(engine::Vec2 at, bool down) {
        Input().QueueMouseMove(at);
        Input().QueueMouseButton(engine::MouseButton::Left, down);
        Step();
    }
    void MouseMove(engine::Vec2 at) {
        Input().QueueMouseMove(at);
        Step();
    }
    void Touch(engine::Vec2 at, bool down) {
        Input().QueueTouch(down, at);
        Step();
    }
    void TouchMove(engine::Vec2 at) {
        Input().QueueTouchMove(at);
        Step();
    }
};

}  // namespace testsupport
