/*
 * Feeds simulated mouse and touch events into a small UI scene and checks which object gets the
 * press, click, drag or focus. The fixture's helpers place boxes and buttons at known positions
 * under a canvas, and listeners count or record what reaches them. The tests then compare those
 * records with what Events() reports about the pointer, the pressed object, the drag and the
 * focused field. The tests that loop over a table build a new canvas for each row and destroy it
 * before the next, because rows reuse the same positions and a leftover target would take their
 * clicks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::DragArea;
using engine::GameObject;
using engine::Image;
using engine::InputField;
using engine::Label;
using engine::RawImage;
using engine::Slider;
using engine::Vec2;

namespace {

class EventSystemTest : public testsupport::UiScene {};

// Press, move and release are handled one after the other, so the counter can be read in between:
// it must still be 0 after the move and may change only with the release.
TEST_F(EventSystemTest, PressAndReleaseOverTheSameButtonClicks) {
    struct Case {
        const char* what;
        bool touch;
        Vec2 press, release;
        // Expected count once the pointer is up. It is 1 only if both points lie on the button:
        // {60, 60} to {140, 140} stays inside 50..150, while a release at {100, 400} is outside on
        // y.
        int clicks;
    };
    // The button covers 50..150 on both axes.
    const Case cases[] = {
        {"mouse in place", false, {100, 100}, {100, 100}, 1},
        {"mouse moved within the button", false, {60, 60}, {140, 140}, 1},
        {"mouse released elsewhere", false, {100, 100}, {300, 300}, 0},
        {"mouse pressed elsewhere", false, {300, 300}, {100, 100}, 0},
        {"touch in place", true, {100, 100}, {100, 100}, 1},
        {"touch released elsewhere", true, {100, 100}, {100, 400}, 0},
    };
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas();
        int clicks = 0;
        // The button counts into a local of this loop pass, so it must not outlive the row.
        MakeButton(*canvas, {100, 100}, &clicks);
        if (c.touch) {
            Touch(c.press, true);
            TouchMove(c.release);
            EXPECT_EQ(clicks, 0) << c.what << ": nothing before the release";
            Touch(c.release, false);
        } else {
            Mouse(c.press, true);
            MouseMove(c.release);
            EXPECT_EQ(clicks, 0) << c.what << ": nothing before the release";
            Mouse(c.release, false);
        }
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // The next row puts its button at the same spot, so this one has to be gone first; the
        // Step runs a frame after the Destroy.
        E().Destroy(&canvas->Owner());
        Step();
    }
}

// Both events are queued before a single Step, so the touch begins and ends inside one frame. Code
// that looked only at whether a finger is down at the end of the frame would see nothing and lose
// the click.
TEST_F(EventSystemTest, ATapWithinOneFrameClicks) {
    int clicks = 0;
    MakeButton(*MakeCanvas(), {100, 100}, &clicks);
    Input().QueueTouch(true, {100, 100});
    Input().QueueTouch(false, {100, 100});
    Step();
    EXPECT_EQ(clicks, 1);
}

// Two equal buttons on separate canvases overlap completely, so only the canvas order can decide
// who is clicked. Sort order counts first, and hierarchy order breaks a tie: with 5 against 0 the
// first canvas wins although the second was made later.
TEST_F(EventSystemTest, TopmostTargetWins) {
    struct Case {
        const char* what;
        int firstOrder, secondOrder;
        const char* winner;
    };
    const Case cases[] = {
        {"equal sort orders: the later canvas", 0, 0, "second"},
        {"higher sort order beats hierarchy order", 5, 0, "first"},
        {"negative sort order goes below", 0, -1, "first"},
    };
    for (const Case& c : cases) {
        Canvas* first = MakeCanvas("First", c.firstOrder);
        Canvas* second = MakeCanvas("Second", c.secondOrder);
        std::string clicked;
        // The listener runs after this lambda has returned, so it copies name, while clicked is
        // captured by reference and lives until the end of the row.
        auto button = [&](Canvas& canvas, const std::string& name) {
            MakeBox(canvas, {100, 100}, {100, 100})
                ->Add<Button>()
                ->onClick.AddListener([&clicked, name] { clicked = name; });
        };
        button(*first, "first");
        button(*second, "second");
        EXPECT_TRUE(Events().ClickAt({100, 100})) << c.what;
        EXPECT_EQ(clicked, c.winner) << c.what;
        // The list runs from bottom to top, so the winner is at the back. A size of exactly two
        // also shows that no canvas of an earlier row is left in it.
        const auto order = Events().CanvasesInDrawOrder();
        ASSERT_EQ(order.size(), 2u);
        // The winner is a C string; turning it into std::string compares the text and not the
        // pointers.
        EXPECT_EQ(order.back(), std::string(c.winner) == "first" ? first : second) << c.what;
        E().Destroy(&first->Owner());
        E().Destroy(&second->Owner());
        Step();
    }

    // Within one canvas a later sibling, and a child over its parent, are on top.
    Canvas* canvas = MakeCanvas();
    int under = 0, over = 0, child = 0;
    MakeButton(*canvas, {100, 100}, &under);
    Button* top = MakeButton(*canvas, {150, 100}, &over);
    MakeButton(*top, {10, 50}, &child, {20, 20});  // the child sits at 110,100 on screen
    // On x, the first button covers 50..150, the second 100..200 and the child 100..120. So 90
    // hits only the first, 110 lies in all three and must go to the child, and 130 lies in the
    // first two and must go to the second. A count of 1 for each shows that a click is never also
    // passed to what lies below.
    Mouse({90, 100}, true);
    Mouse({90, 100}, false);
    Mouse({110, 100}, true);
    Mouse({110, 100}, false);
    Mouse({130, 100}, true);
    Mouse({130, 100}, false);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(child, 1);
    EXPECT_EQ(over, 1);
}

// A cover lies over a button, and each row changes one thing about the cover. Either the cover
// takes the pointer and the button hears nothing, or the press goes through and clicks the button.
TEST_F(EventSystemTest, OnlyBlockingTargetsTakeThePointer) {
    struct Case {
        const char* what;
        std::function<void(GameObject& cover)> setup;
        // True expects 0 clicks on the button and the cover as raycast result; false expects 1
        // click and the button as result.
        bool coverBlocks;
    };
    const std::vector<Case> cases = {
        {"an image cover", [](GameObject&) {}, true},
        {"image not a raycast target", [](GameObject& g) { g.Get<Image>()->raycastTarget = false; },
         false},
        {"image disabled", [](GameObject& g) { g.Get<Image>()->SetEnabled(false); }, false},
        {"cover inactive", [](GameObject& g) { g.SetActive(false); }, false},
        {"group lets raycasts through",
         [](GameObject& g) { g.Add<CanvasGroup>()->blocksRaycasts = false; }, false},
        {"a transparent group still blocks", [](GameObject& g) { g.Add<CanvasGroup>()->alpha = 0; },
         true},
        {"plain label",
         [](GameObject& g) {
             // The image is switched off as a target so that the label alone decides. A label lets
             // the pointer through unless its own raycastTarget is set, which the next row does.
             g.Get<Image>()->raycastTarget = false;
             g.Add<Label>();
         },
         false},
        {"label as a raycast target",
         [](GameObject& g) {
             g.Get<Image>()->raycastTarget = false;
             g.Add<Label>()->raycastTarget = true;
         },
         true},
        {"a picture (a video's screen)",
         [](GameObject& g) {
             // With the image out of the way the picture decides. Unlike a label, a RawImage
             // blocks without any setting, so the next row has to turn it off.
             g.Get<Image>()->raycastTarget = false;
             g.Add<RawImage>();
         },
         true},
        {"picture not a raycast target",
         [](GameObject& g) {
             g.Get<Image>()->raycastTarget = false;
             g.Add<RawImage>()->raycastTarget = false;
         },
         false},
    };
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas();
        int clicks = 0;
        MakeButton(*canvas, {100, 100}, &clicks);
        // Made after the button on the same canvas, it is the later sibling and lies on top. At
        // 300 by 300 it reaches from -50 to 250 on both axes and hides the whole button.
        GameObject* cover = MakeBox(*canvas, {100, 100}, {300, 300}, "Cover");
        c.setup(*cover);
        Mouse({100, 100}, true);
        Mouse({100, 100}, false);
        EXPECT_EQ(clicks, c.coverBlocks ? 0 : 1) << c.what;
        // The button was created first, so it is child 0 of the canvas and the cover comes after
        // it.
        EXPECT_EQ(Events().RaycastAt({100, 100}),
                  c.coverBlocks ? cover : &canvas->Xform().Child(0)->Owner())
            << c.what;
        E().Destroy(&canvas->Owner());
        Step();
    }
}

// The setting on a group holds for everything below it. The inner button lies on top at the
// clicked point, yet the click goes to the button underneath.
TEST_F(EventSystemTest, ATransparentGroupLetsItsWholeSubtreeThrough) {
    Canvas* canvas = MakeCanvas();
    int below = 0, inside = 0;
    MakeButton(*canvas, {100, 100}, &below);
    GameObject* overlay = E().CreateObject("Overlay", &canvas->Xform());
    // Stretched over the canvas, the overlay shares its corner, so {100, 100} inside it is the
    // same screen point as {100, 100} on the canvas and the two buttons coincide.
    overlay->Add<engine::UiRect>()->Stretch();
    auto* group = overlay->Add<CanvasGroup>();
    group->blocksRaycasts = false;
    MakeButton(*group, {100, 100}, &inside);

    EXPECT_TRUE(Events().ClickAt({100, 100}));
    EXPECT_EQ(below, 1);
    EXPECT_EQ(inside, 0);

    // On the canvas object itself it hides the whole canvas from the pointer.
    group->blocksRaycasts = true;
    // The inner group blocks again by now, which shows that a blocking group deeper down does not
    // undo what a group above it lets through.
    canvas->Owner().Add<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_FALSE(Events().IsPointerOverUi({100, 100}));
}

// Covers both forms of the query: one takes a point, the other uses wherever the active pointer
// is, be it mouse or touch.
TEST_F(EventSystemTest, IsPointerOverUiFollowsTheCurrentPointer) {
    Canvas* canvas = MakeCanvas();
    MakeBox(*canvas, {100, 100}, {100, 100});
    EXPECT_TRUE(Events().IsPointerOverUi({100, 100}));
    EXPECT_FALSE(Events().IsPointerOverUi({300, 300}));

    MouseMove({120, 80});
    EXPECT_TRUE(Events().IsPointerOverUi());
    MouseMove({300, 300});
    EXPECT_FALSE(Events().IsPointerOverUi());

    Touch({100, 100}, true);  // a touch takes over from the mouse while it is down
    EXPECT_TRUE(Events().IsPointerOverUi());
    Touch({100, 100}, false);
    EXPECT_TRUE(Events().IsPointerOverUi()) << "still readable on the frame it lifts";

    // The last two flags are mouse and touch; with both off there is no position left to test, and
    // the answer must be false instead of one based on an old position.
    Input().SetDevices(true, false, false);
    Step();
    EXPECT_FALSE(Events().IsPointerOverUi()) << "no pointer at all";

    canvas->SetEnabled(false);
    EXPECT_FALSE(Events().IsPointerOverUi({100, 100})) << "a disabled canvas is not hit";
}

// The release comes at the same point as the press, so it would click if nothing had happened in
// between. Each row changes the button or the device while the press is held.
TEST_F(EventSystemTest, DestroyedOrLockedWhileHeldDoesNotClick) {
    struct Case {
        const char* what;
        std::function<void(Button&)> meanwhile;
    };
    const std::vector<Case> cases = {
        {"destroyed", [this](Button& b) { E().Destroy(&b.Owner()); }},
        {"made non-interactable", [](Button& b) { b.interactable = false; }},
        {"device removed", [this](Button&) { Input().SetDevices(true, false, true); }},
    };
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas();
        int clicks = 0;
        Button* button = MakeButton(*canvas, {100, 100}, &clicks);
        Mouse({100, 100}, true);
        // In the first row this destroys the button, so the pointer must not be used after this
        // call.
        c.meanwhile(*button);
        // A frame passes with the press still held, so the event system meets the change before
        // the release arrives.
        Step();
        // Brings the mouse back so that the release can be delivered. For the removed device this
        // shows that the old press was forgotten and does not resume when the mouse returns.
        Input().SetDevices(true, true, true);
        Mouse({100, 100}, false);
        EXPECT_EQ(clicks, 0) << c.what;
        E().Destroy(&canvas->Owner());
        Step();
    }
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndCancelsTheClick) {
    Canvas* canvas = MakeCanvas();
    GameObject* panel = MakeBox(*canvas, {200, 200}, {200, 200}, "Panel");
    auto* drag = panel->Add<DragArea>();
    int clicks = 0;
    // The panel covers 100..300, so {100, 100} counted from its corner is 200,200 on screen, its
    // centre.
    MakeButton(*drag, {100, 100}, &clicks, {50, 50});  // a button on the panel, at 200,200

    std::vector<std::string> events;
    // Builds a listener that stores the kind and the x position cut to a whole number, such as
    // "drag 215". The kind pointer may be kept because the callers pass string literals.
    auto record = [&](const char* kind) {
        return [&events, kind](Vec2 p) {
            events.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(p.x)));
        };
    };
    drag->onBeginDrag.AddListener(record("begin"));
    drag->onDrag.AddListener(record("drag"));
    drag->onEndDrag.AddListener(record("end"));

    Mouse({200, 200}, true);
    MouseMove({208, 200});  // within the threshold
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Events().IsDragging());
    MouseMove({215, 200});
    EXPECT_TRUE(Events().IsDragging());
    MouseMove({215, 200});  // no movement, no drag event
    MouseMove({240, 200});
    Mouse({200, 200}, false);  // back over the button: still no click after a drag
    // The move that passes the threshold gives both a begin and a drag at 215. The repeated 215
    // adds nothing. The release has moved from 240 to 200, so it first reports that last drag and
    // then the end.
    EXPECT_EQ(events, (std::vector<std::string>{"begin 215", "drag 215", "drag 240", "drag 200",
                                                "end 200"}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Events().IsDragging());

    // A short press on the button is a click and no drag.
    events.clear();
    Mouse({200, 200}, true);
    // Five units on each axis is about 7.1 in a straight line, less than the 8 that did not start
    // a drag above.
    MouseMove({205, 205});
    Mouse({205, 205}, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, PressedObjectIsTheTargetUnderTheHeldPress) {
    Canvas* canvas = MakeCanvas();
    GameObject* panel = MakeBox(*canvas, {200, 200}, {200, 200}, "Panel");
    GameObject* pressedAtBegin = nullptr;
    // Reads the pressed object inside the callback, because the value at that very moment matters:
    // starting a drag drops the click but must not forget what was pressed.
    panel->Add<DragArea>()->onBeginDrag.AddListener(
        [&](Vec2) { pressedAtBegin = Events().PressedObject(); });
    EXPECT_EQ(Events().PressedObject(), nullptr);
    Mouse({150, 150}, true);
    EXPECT_EQ(Events().PressedObject(), panel);
    // A move of 40 units is well past the drag threshold.
    MouseMove({190, 150});
    EXPECT_EQ(pressedAtBegin, panel) << "still known when the drag begins";
    Mouse({190, 150}, false);
    EXPECT_EQ(Events().PressedObject(), nullptr);
    Mouse({500, 900}, true);
    EXPECT_EQ(Events().PressedObject(), nullptr) << "nothing under the press";
    Mouse({500, 900}, false);
}

// Two drag areas are nested, and a slider sits in the outer one. A drag belongs to the closest
// handler above the pressed object, and the ones further out hear nothing of it.
TEST_F(EventSystemTest, NearestDragAreaTakesTheDragAndSlidersKeepTheirs) {
    Canvas* canvas = MakeCanvas();
    // The outer box fills the 540x960 reference, so positions inside it equal positions on the
    // canvas.
    GameObject* outer = MakeBox(*canvas, {270, 480}, {540, 960}, "Outer");
    int outerBegins = 0, innerBegins = 0;
    outer->Add<DragArea>()->onBeginDrag.AddListener([&](Vec2) { ++outerBegins; });
    GameObject* inner = MakeBox(*outer->Get<Image>(), {100, 100}, {100, 100}, "Inner");
    inner->Add<DragArea>()->onBeginDrag.AddListener([&](Vec2) { ++innerBegins; });
    GameObject* sliderObject = MakeBox(*outer->Get<Image>(), {300, 500}, {200, 40}, "Slider");
    auto* slider = sliderObject->Add<Slider>();  // covers x 200..400
    slider->maxValue = 10;

    Touch({100, 100}, true);
    TouchMove({150, 100});
    Touch({150, 100}, false);
    EXPECT_EQ(innerBegins, 1);
    EXPECT_EQ(outerBegins, 0);

    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Touch({250, 500}, true);
    TouchMove({350, 510});
    TouchMove({900, 510});  // past the end clamps
    Touch({900, 510}, false);
    // The slider spans x 200..400 for values 0 to 10. The press at 250 already sets (250 - 200) /
    // 200 * 10 = 2.5, and 350 gives 7.5. At 900 the value stops at 10, and the release there adds
    // no entry because nothing changed. The shift in y from 500 to 510 has no effect.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10}));
    EXPECT_EQ(outerBegins, 0) << "a slider does not drag the panel under it";
}

TEST_F(EventSystemTest, ClickingAFieldFocusesItAndClickingAwayEndsTheEdit) {
    Canvas* canvas = MakeCanvas();
    auto* field = MakeBox(*canvas, {100, 100}, {200, 60}, "Name")->Add<InputField>();
    auto* other = MakeBox(*canvas, {100, 400}, {200, 60}, "Other")->Add<InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    Mouse({100, 100}, true);
    EXPECT_FALSE(field->IsFocused()) << "focus comes with the release";
    Mouse({100, 100}, false);
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(Events().FocusedField(), field);
    // Enters text as the player would, so that the end of the edit has something to report.
    Events().FocusedField()->AppendFromPlayer("玩家");

    // The return value tells only whether a button was clicked. The click still moves the focus,
    // and that ends the first field's edit with its text.
    EXPECT_FALSE(Events().ClickAt({100, 400})) << "a field is not a button";
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(other->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"玩家"});

    Mouse({400, 800}, true);  // pressing on empty screen drops the focus at once
    EXPECT_EQ(Events().FocusedField(), nullptr);
    EXPECT_FALSE(other->IsFocused());
    Mouse({400, 800}, false);

    field->interactable = false;
    Mouse({100, 100}, true);
    Mouse({100, 100}, false);
    EXPECT_FALSE(field->IsFocused()) << "a non-interactable field takes no focus";
}

TEST_F(EventSystemTest, InstantiatedUiKeepsSceneListenersAndJoinsTheEventSystem) {
    // The template is not part of the scene: further down, the draw order holds the canvas of the
    // instance and no other.
    GameObject* prefab = E().assets.CreateTemplate("Menu");
    prefab->Add<Canvas>()->sortOrder = 3;
    int sceneClicks = 0;
    GameObject* box = E().CreateObject("Play", &prefab->transform);
    // A UiRect left at its defaults is 100 by 100 and centred in its parent, so on the 540x960
    // canvas the button lies around {270, 480}, where the test clicks.
    box->Add<engine::UiRect>();
    box->Add<Image>();
    // Registered on the template but expected to fire from the copy: a scene listener is carried
    // along by Instantiate.
    box->Add<Button>()->onClick.AddSceneListener([&] { ++sceneClicks; });

    GameObject* menu = E().Instantiate(*prefab);
    EXPECT_TRUE(Events().ClickAt({270, 480}));
    EXPECT_EQ(sceneClicks, 1);
    EXPECT_EQ(Events().CanvasesInDrawOrder(), std::vector<Canvas*>{menu->Get<Canvas>()});

    menu->SetActive(false);
    EXPECT_FALSE(Events().ClickAt({270, 480}));
    EXPECT_TRUE(Events().CanvasesInDrawOrder().empty());
}

}  // namespace
