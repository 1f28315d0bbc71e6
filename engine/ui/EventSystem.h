/// Turns the pointer (the primary touch, else the mouse's left button) into UI events: it
/// hit-tests the canvases at the input step, clicks buttons, focuses input fields, moves
/// sliders and drives drags. Canvases join it as they are enabled.
///
/// Hit order: canvases by sortOrder, then hierarchy order; within a canvas, later in
/// hierarchy order (children after their parent) is on top. The raycast targets are enabled
/// Images, RawImages and Labels with raycastTarget on, unless a CanvasGroup above lets raycasts
/// through. A press remembers the nearest enabled Button, InputField, Slider and DragArea at or
/// above the object hit; a release over the same Button clicks it, over the same InputField focuses
/// it. Once a drag begins the press no longer clicks; a press on a Slider drags its value, not a
/// DragArea above it.
///
/// Text entry: while a field has the focus, the input system's text entry is on, and what is
/// typed goes to that field before this frame's pointer is handled (text appended, Backspace
/// deleting, Enter or Escape ending the edit). A press anywhere but on the field, or the field
/// going inactive or non-interactable, ends the edit too.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/math/Vec.h"

namespace engine {

class Button;
class Canvas;
class DragArea;
class GameObject;
class InputField;
class Slider;
struct UiFrame;

class EventSystem : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::UiEvents;

    /// Pixels the pointer must move from its press before a drag begins.
    static constexpr float DRAG_THRESHOLD = 10;

    /// Makes the InputSystem first, so the devices are read before this in the input step.
    explicit EventSystem(Engine& engine);

    void OnStep(FrameStep step) override;

    /// Whether the pointer's current position (the touch while one is down or just lifted,
    /// else the mouse) is over a raycast target.
    bool IsPointerOverUi() const;
    bool IsPointerOverUi(Vec2 screenPos) const;
    /// The topmost raycast target at a screen point, or nullptr.
    GameObject* RaycastAt(Vec2 screenPos) const;
    /// Hit-tests and clicks at once, as a press and release there would, without dragging.
    /// Returns whether a button was clicked.
    bool ClickAt(Vec2 screenPos);

    /// The enabled topmost canvases on active objects, back to front.
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    /// The field with the keyboard focus, or nullptr.
    InputField* FocusedField() const;
    /// Moves the focus (nullptr clears it); the field losing it ends its edit (Submit). Text
    /// entry follows at once.
    void SetFocus(InputField* field);
    /// A drag is under way (the pointer is held and has passed DRAG_THRESHOLD).
    bool IsDragging() const { return dragging; }
    /// The raycast target the held press went down on; nullptr with no press or none hit.
    GameObject* PressedObject() const { return pressed ? pressedObject.Get() : nullptr; }
    /// The nearest enabled Button at or above the held press's target; nullptr with none.
    Button* PressedButton() const { return pressed ? pressedButton.Get() : nullptr; }
    /// The nearest enabled Button at or above the target under the pointer (the mouse, or a
    /// touch while it is down), hit-tested when the pointer last moved or pressed; nullptr
    /// with none.
    Button* HoveredButton() const { return hoveredButton.Get(); }

    /// Called by Canvas as it is enabled and disabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    enum class Source { None, Mouse, Touch };
    struct PointerSample {
        Source from = Source::None;
        bool present = false;
        bool isDown = false;
        bool wentDown = false;
        bool wentUp = false;
        Vec2 position;
    };

    /// Hands this frame's typed text and editing keys to the focused field.
    void HandleTyping();
    /// Ends the edit of a focused field that can no longer take it, and turns the input
    /// system's text entry on or off to match the focus.
    void SyncTextEntry();
    PointerSample ReadPointer();
    void HandlePointer();
    void UpdateHover(const PointerSample& sample);
    void Press(Vec2 position);
    void Move(Vec2 position);
    void Release(Vec2 position);
    void CancelPress();
    /// Forgets the current press; returns whether it had become a drag.
    bool ClearPress();
    GameObject* HitInTree(GameObject& object, const UiFrame& frame, Vec2 position) const;

    std::vector<Canvas*> canvases;  // registration order

    Source source = Source::None;  // the device whose press is being held
    bool pointerPresent = false;
    Vec2 pointerPosition;

    bool pressed = false;
    bool dragging = false;
    Vec2 pressPosition;
    Vec2 lastDragPosition;
    Ref<GameObject> pressedObject;
    Ref<Button> pressedButton;
    Ref<InputField> pressedField;
    Ref<Slider> pressedSlider;
    Ref<DragArea> pressedDrag;
    Ref<InputField> focusedField;
    Ref<InputField> textEntryField;  // the field text entry was last started for
    Ref<Button> hoveredButton;
    bool hoverKnown = false;
    Vec2 hoverPosition;
};

}  // namespace engine
