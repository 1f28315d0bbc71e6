/*
 * Turns one frame's input into UI actions: typed text goes to the focused field, then a single
 * pointer sample drives hover, press, move and release. A press records what it landed on, and the
 * later steps work from that record until ClearPress empties it. Hit tests search the canvases
 * from front to back and give one object, from which the nearest enabled component upwards takes
 * the event. Listeners run in the middle of these steps and may change focus, press or hierarchy,
 * so state is updated before they are called and much of it is read again afterwards.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

/// The nearest enabled T on `object` or above it; a disabled one lets the search go on up.
template <class T>
T* NearestAbove(GameObject* object) {
    // A null object skips the loop and gives nullptr, so callers can pass the result of RaycastAt
    // straight in.
    for (const Transform* t = object ? &object->transform : nullptr; t; t = t->Parent()) {
        for (T* found : t->Owner().GetAll<T>()) {
            if (found->IsActiveAndEnabled()) return found;
        }
    }
    return nullptr;
}

bool IsRaycastTarget(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(component.get());
            image && image->raycastTarget) {
            return true;
        }
        if (auto* label = dynamic_cast<const Label*>(component.get());
            label && label->raycastTarget) {
            return true;
        }
        if (auto* raw = dynamic_cast<const RawImage*>(component.get()); raw && raw->raycastTarget) {
            return true;
        }
    }
    return false;
}

/// False when an enabled group on this very object lets raycasts through.
bool GroupsBlockRaycastsHere(const GameObject& object) {
    // Looks at this object alone because HitInTree comes down from the root: RaycastAt has already
    // checked the root and all above it, and each level checks its own child.
    for (CanvasGroup* group : object.GetAll<CanvasGroup>()) {
        if (group->Enabled() && !group->blocksRaycasts) return false;
    }
    return true;
}

bool HasEnabledCanvas(const GameObject& object) {
    for (Canvas* canvas : object.GetAll<Canvas>()) {
        if (canvas->Enabled()) return true;
    }
    return false;
}

bool IsTopmost(const Canvas& canvas) {
    // Starts at the parent, so the canvas does not count itself. A disabled outer canvas is
    // ignored, which makes an enabled canvas below it topmost.
    for (const Transform* t = canvas.Xform().Parent(); t; t = t->Parent()) {
        if (HasEnabledCanvas(t->Owner())) return false;
    }
    return true;
}

/// Sibling indices from the scene root down, so keys compare in hierarchy order. Objects kept
/// across loads come after the scene's own roots, as the engine visits them.
std::vector<size_t> HierarchyKey(const Engine& engine, const GameObject& object) {
    // Collected from the object up and reversed at the end. The third child of the second child of
    // the first root pushes 2, 1, 0 and yields {0, 1, 2}.
    std::vector<size_t> key;
    const Transform* t = &object.transform;
    for (; t->Parent(); t = t->Parent()) {
        const auto& siblings = t->Parent()->Children();
        key.push_back(
            static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
    }
    size_t rootIndex = 0;
    if (const Scene* scene = engine.ActiveScene()) {
        // A root that is not in the list gets the index roots.size(): with three scene roots that
        // is 3, after their 0 to 2.
        rootIndex =
            static_cast<size_t>(std::find(scene->roots.begin(), scene->roots.end(), &t->Owner()) -
                                scene->roots.begin());
    }
    key.push_back(rootIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : Service(engine) {}

void EventSystem::OnStep(FrameStep step) {
    if (step != FrameStep::Input) return;
    // The first sync drops a field that can no longer be edited before typing reaches it; the last
    // one catches what the typing and pointer listeners changed.
    SyncTextEntry();
    HandleTyping();
    HandlePointer();
    SyncTextEntry();
}

void EventSystem::HandleTyping() {
    for (const InputEvent& typed : engine.Get<InputSystem>().Typed()) {
        // A listener may have moved the focus or switched the field off.
        InputField* field = FocusedField();
        // The rest of the frame's typing is dropped once no field has the focus: "a", Enter, "b"
        // in one frame delivers only "a", unless a listener of the ended edit sets a new focus.
        if (!field) return;
        if (typed.kind == InputEventKind::Text) {
            field->AppendFromPlayer(typed.text);
        } else if (typed.key == Key::Backspace) {
            field->BackspaceFromPlayer();
        } else if (typed.key == Key::Enter || typed.key == Key::Escape) {
            SetFocus(nullptr);
        }
    }
}

void EventSystem::SyncTextEntry() {
    InputField* held = focusedField.Get();
    // Needs the raw reference, because FocusedField already hides a field that is not interactable
    // and its edit would never be submitted. SetFocus replaces focusedField before it calls back
    // into this method, so the nested call does not find the same field again.
    if (held && held->IsFocused() && !held->IsInteractable()) SetFocus(nullptr);
    InputSystem& input = engine.Get<InputSystem>();
    InputField* field = FocusedField();
    if (!field) {
        if (input.IsTextInputOn()) input.StopTextInput();
        textEntryField.Reset();
        return;
    }
    // Also when the focus moved between fields: the input method follows to the new place.
    if (!input.IsTextInputOn() || textEntryField.Get() != field) {
        const UiRect::Rect area = UiRect::ScreenRectOf(field->Owner());
        input.StartTextInput({area.x, area.y}, {area.width, area.height});
        textEntryField = field;
    }
}

EventSystem::PointerSample EventSystem::ReadPointer() {
    InputSystem& input = engine.Get<InputSystem>();
    const Touchscreen* touchscreen = input.GetTouchscreen();
    const Mouse* mouse = input.GetMouse();

    // A held press stays with the device it began on, so a touch during a mouse press cannot take
    // it over.
    Source use = source;
    if (use == Source::None) {
        // wentDown and wentUp count as well as isDown, so a tap that starts and ends within one
        // frame is still read from the touchscreen.
        const bool touchActive =
            touchscreen && (touchscreen->Primary().isDown || touchscreen->Primary().wentDown ||
                            touchscreen->Primary().wentUp);
        use = touchActive ? Source::Touch : mouse ? Source::Mouse : Source::None;
    }

    // Stays not present when the chosen device is gone, which makes HandlePointer cancel a held
    // press.
    PointerSample sample;
    if (use == Source::Touch && touchscreen) {
        const Touchscreen::Touch& touch = touchscreen->Primary();
        sample = {use, true, touch.isDown, touch.wentDown, touch.wentUp, touch.position};
    } else if (use == Source::Mouse && mouse) {
        sample = {use,
                  true,
                  mouse->IsDown(MouseButton::Left),
                  mouse->WentDown(MouseButton::Left),
                  mouse->WentUp(MouseButton::Left),
                  mouse->Position()};
    }
    return sample;
}

void EventSystem::HandlePointer() {
    const PointerSample sample = ReadPointer();
    pointerPresent = sample.present;
    UpdateHover(sample);
    if (!sample.present) {
        // The device holding the press went away: nothing may click from it.
        if (pressed) CancelPress();
        return;
    }
    pointerPosition = sample.position;

    // Held from before, lifted and pressed again within this one frame.
    if (pressed && sample.wentUp && sample.wentDown && sample.isDown) Release(sample.position);
    // Also true right after the release above, since ClearPress reset pressed, so the second press
    // starts in the same frame. For a quick tap with wentDown set and isDown false, Press, Move
    // and Release all run in this one call and the click still lands.
    if (!pressed && sample.wentDown) {
        source = sample.from;
        Press(sample.position);
    }
    // Runs in the frame of the press too, so a slider jumps to the pointer at once.
    if (pressed) Move(sample.position);
    // Tests isDown rather than wentUp, so the press ends even if no lift was reported.
    if (pressed && !sample.isDown) Release(sample.position);
    // What a press or click did may have changed what lies under the pointer.
    if (sample.wentDown || sample.wentUp) hoverKnown = false;
}

void EventSystem::UpdateHover(const PointerSample& sample) {
    // A lifted finger hovers over nothing; the mouse always points somewhere.
    if (!sample.present || (sample.from != Source::Mouse && !sample.isDown)) {
        hoveredButton.Reset();
        hoverKnown = false;
        return;
    }
    // Hit-testing every frame would cost more than the rest of the UI's frame, so a pointer
    // that stands still keeps what it was over.
    if (hoverKnown && sample.position == hoverPosition && !sample.wentDown && !sample.wentUp) {
        return;
    }
    hoveredButton = NearestAbove<Button>(RaycastAt(sample.position));
    hoverPosition = sample.position;
    hoverKnown = true;
}

void EventSystem::Press(Vec2 position) {
    pressed = true;
    dragging = false;
    pressPosition = position;
    GameObject* hit = RaycastAt(position);
    // Each lookup climbs from the same hit on its own, so a button inside a DragArea records both;
    // the distance moved later decides between click and drag.
    pressedObject = hit;
    pressedButton = NearestAbove<Button>(hit);
    pressedField = NearestAbove<InputField>(hit);
    pressedSlider = NearestAbove<Slider>(hit);
    if (pressedSlider && !pressedSlider->IsInteractable()) pressedSlider.Reset();
    // Must follow the reset above: an interactable slider keeps the press from a DragArea, while a
    // locked one has been dropped and lets the area drag.
    DragArea* drag = pressedSlider ? nullptr : NearestAbove<DragArea>(hit);
    pressedDrag = drag && GroupsAllowInteraction(drag->Owner()) ? drag : nullptr;

    InputField* focused = FocusedField();
    // Pressing another field ends the old edit now, but the new field gets the focus only on
    // release.
    if (focused && focused != pressedField.Get()) SetFocus(nullptr);
}

void EventSystem::Move(Vec2 position) {
    if (Slider* slider = pressedSlider.Get(); slider && slider->IsInteractable()) {
        slider->SetFromScreenPoint(position);
    }
    DragArea* drag = pressedDrag.Get();
    if (!drag || !drag->IsActiveAndEnabled()) return;
    if (!dragging) {
        // Exactly the threshold is not enough: from (100, 100), moving to (106, 108) is 10 pixels
        // and does nothing, while (107, 108) is about 10.6 and begins the drag.
        if ((position - pressPosition).Length() <= DRAG_THRESHOLD) return;
        dragging = true;
        // Set before the listeners run, so IsDragging is already true inside onBeginDrag and a
        // pointer at rest next frame raises no second onDrag.
        lastDragPosition = position;
        drag->onBeginDrag.Invoke(position);
        // A listener may have deactivated the area.
        if (drag->IsActiveAndEnabled()) drag->onDrag.Invoke(position);
        return;
    }
    if (position == lastDragPosition) return;
    lastDragPosition = position;
    drag->onDrag.Invoke(position);
}

bool EventSystem::ClearPress() {
    const bool wasDragging = std::exchange(dragging, false);
    pressed = false;
    source = Source::None;
    pressedObject.Reset();
    pressedButton.Reset();
    pressedField.Reset();
    pressedSlider.Reset();
    pressedDrag.Reset();
    return wasDragging;
}

void EventSystem::Release(Vec2 position) {
    // Clear the press first: listeners may press, click or focus again.
    Button* button = pressedButton.Get();
    InputField* field = pressedField.Get();
    DragArea* drag = pressedDrag.Get();
    const bool wasDragging = ClearPress();

    if (wasDragging) {
        if (drag && drag->IsActiveAndEnabled()) drag->onEndDrag.Invoke(position);
        // A press that became a drag neither focuses nor clicks, even when it ends over the same
        // button.
        return;
    }
    // Tested again at the release point, so sliding off before lifting cancels the click.
    GameObject* hit = RaycastAt(position);
    if (field && NearestAbove<InputField>(hit) == field && field->IsInteractable()) {
        SetFocus(field);
    }
    // No interactable test is needed here, as Click makes it itself.
    if (button && NearestAbove<Button>(hit) == button) button->Click();
}

void EventSystem::CancelPress() {
    DragArea* drag = pressedDrag.Get();
    const bool wasDragging = ClearPress();
    // There is no current sample to report, so the drag ends at the last position its listeners
    // could have received.
    if (wasDragging && drag && drag->IsActiveAndEnabled()) drag->onEndDrag.Invoke(lastDragPosition);
}

bool EventSystem::IsPointerOverUi() const {
    return pointerPresent && IsPointerOverUi(pointerPosition);
}

bool EventSystem::IsPointerOverUi(Vec2 screenPos) const {
    return RaycastAt(screenPos) != nullptr;
}

GameObject* EventSystem::RaycastAt(Vec2 screenPos) const {
    const std::vector<Canvas*> order = CanvasesInDrawOrder();
    // The list runs back to front, so it is walked in reverse and the first hit is the topmost.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& root = (*it)->Owner();
        // Groups above a canvas count too, though they are not part of its tree.
        if (!GroupsBlockRaycasts(root)) continue;
        if (GameObject* hit = HitInTree(root, UiFrame::ForCanvas(**it), screenPos)) return hit;
    }
    return nullptr;
}

GameObject* EventSystem::HitInTree(GameObject& object, const UiFrame& frame, Vec2 position) const {
    const auto& children = object.transform.Children();
    // Last child first, and children before the object itself, the reverse of drawing. With
    // children A and B the order is B's subtree, A's subtree, then the object. A child is tested
    // even where the point lies outside its parent's rectangle.
    for (size_t i = children.size(); i-- > 0;) {
        GameObject& child = children[i]->Owner();
        if (!child.ActiveInHierarchy() || child.IsDestroying()) continue;
        // Nothing below a pass-through group can take the pointer back.
        if (!GroupsBlockRaycastsHere(child)) continue;
        if (GameObject* hit = HitInTree(child, frame.Child(child), position)) return hit;
    }
    if (IsRaycastTarget(object) && frame.ScreenRect().Contains(position)) return &object;
    return nullptr;
}

bool EventSystem::ClickAt(Vec2 screenPos) {
    GameObject* hit = RaycastAt(screenPos);
    InputField* field = NearestAbove<InputField>(hit);
    // Focus moves before the click, and a hit on no usable field clears it even if no button is
    // clicked. A press being held is left as it is.
    SetFocus(field && field->IsInteractable() ? field : nullptr);
    Button* button = NearestAbove<Button>(hit);
    if (!button || !button->IsInteractable()) return false;
    button->Click();
    return true;
}

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
    struct Entry {
        Canvas* canvas;
        std::vector<size_t> key;
    };
    std::vector<Entry> entries;
    for (Canvas* canvas : canvases) {
        if (!canvas->IsActiveAndEnabled() || canvas->Owner().IsDestroying()) continue;
        if (!IsTopmost(*canvas)) continue;
        entries.push_back({canvas, HierarchyKey(engine, canvas->Owner())});
    }
    // Stable: canvases kept across loads share a root index and keep their joining order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) {
            return a.canvas->sortOrder < b.canvas->sortOrder;
        }
        // Keys compare element by element and a shorter prefix comes first, so {0} sorts before
        // {0, 1}, and that before {1}.
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

InputField* EventSystem::FocusedField() const {
    InputField* field = focusedField.Get();
    // Filters without clearing: the reference stays until SyncTextEntry or SetFocus ends the edit
    // properly.
    return field && field->IsFocused() && field->IsInteractable() ? field : nullptr;
}

void EventSystem::SetFocus(InputField* field) {
    InputField* old = focusedField.Get();
    if (old && !old->IsFocused()) old = nullptr;  // its edit was ended from code
    // Stored before Submit and BeginEdit, so code they run sees the new focus. Setting the field
    // that is already being edited does neither, but one whose edit was ended from code begins
    // again, because old is null by then.
    focusedField = field;
    if (old && old != field) old->Submit();
    if (field && field != old) field->BeginEdit();
    SyncTextEntry();
}

void EventSystem::AddCanvas(Canvas& canvas) {
    // Keeps each canvas in the list once, so it is not hit-tested twice and a single removal is
    // enough.
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) {
        canvases.push_back(&canvas);
    }
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases, &canvas);
}

}  // namespace engine
