/*
 * Checks the layout arithmetic that turns anchors, pivot, position and size into rectangles on
 * screen. A canvas derives its scale factor from the screen size and its reference resolution,
 * 540x960 here, and each rect is then laid out inside its parent and multiplied by that factor.
 * The tests set E().screen or a rect's values and read the result straight away without running a
 * frame, so they rely on it being computed from the current state on request. The origin is the
 * bottom-left corner, with y pointing up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "UiScene.h"
#include "engine/ui/UiFrame.h"

using engine::Canvas;
using engine::GameObject;
using engine::UiRect;
using engine::Vec2;

namespace engine {
// Lets gtest print a rectangle when a comparison fails.
inline void PrintTo(const UiRect::Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace engine

namespace {

class UiRectTest : public testsupport::UiScene {};

// Compares the four parts separately, so a failure shows which one is off. The what text is needed
// because the reported line lies in this helper and not in the calling test.
void ExpectRect(const UiRect::Rect& actual, const UiRect::Rect& expected, const char* what) {
    constexpr float EPS = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
    EXPECT_NEAR(actual.width, expected.width, EPS) << what;
    EXPECT_NEAR(actual.height, expected.height, EPS) << what;
}

// The factor is the smaller of width / 540 and height / 960. For 1400x800 these are 2.59 and 0.83,
// so the height decides and the canvas measures 1680x960 units.
TEST_F(UiRectTest, ScaleFactorFitsTheReferenceInsideScreensOfAnyShape) {
    struct Case {
        int width, height;
        float expected;
    };
    const Case cases[] = {
        {540, 960, 1},
        {1080, 1920, 2},
        {1400, 800, 800.0f / 960},  // landscape
        {400, 1000, 400.0f / 540},  // tall and narrow
        {0, 960, 1},                // no screen yet: no division by zero
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        E().screen = {c.width, c.height};
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f) << c.width << "x" << c.height;
        // A screen without width cannot hold the reference, so only the fallback factor of 1 is
        // checked for it.
        if (c.width == 0) continue;
        const Vec2 size = canvas->Size();
        EXPECT_TRUE(size.x >= 540 - 1e-3f && size.y >= 960 - 1e-3f)
            << c.width << "x" << c.height << ": the canvas holds the whole reference";
        EXPECT_TRUE(std::fabs(size.x - 540) < 1e-3f || std::fabs(size.y - 960) < 1e-3f)
            << c.width << "x" << c.height << ": and fills the screen along one axis";
    }
}

// The logarithms of the two ratios are mixed by match, where 0 takes the width alone and 1 the
// height alone. At 1080x960 the ratios are 2 and 1, and halfway gives the square root of 2. At
// 270x1920 they are 0.5 and 2, which cancel out to 1.
TEST_F(UiRectTest, ScaleFactorBlendsWidthAndHeightRatiosInLogSpace) {
    struct Case {
        int width, height;
        float match;
        float expected;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 1},
        {1080, 1920, 0.3f, 2},
        {1080, 960, 0, 2},
        {1080, 960, 1, 1},
        {1080, 960, 0.5f, std::sqrt(2.0f)},  // a plain average would give 1.5
        {270, 1920, 0.5f, 1},                // half as wide, twice as tall
        {0, 960, 0.5f, 1},                   // no screen yet: no division by zero
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        E().screen = {c.width, c.height};
        canvas->scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

// Anchors are fractions of the parent, and position is the offset of the pivot from them. For the
// top bar the anchors span 540, and -20 leaves a width of 520 starting at x 10. Its pivot is the
// top edge, at 960 - 10 = 950, so with a height of 80 the bottom lies at 870.
TEST_F(UiRectTest, AnchorsPivotAndStretchPlaceTheRectOnScreen) {
    struct Layout {
        const char* what;
        // The size is added to the span between the anchors. With both anchors on one point it is
        // the size itself; with stretched anchors 0 means as large as the parent.
        Vec2 anchorMin, anchorMax, pivot, position, size;
        UiRect::Rect atReference;  // 540x960, scale 1
        UiRect::Rect atDouble;     // 1080x1920, scale 2
    };
    const Layout cases[] = {
        {"defaults centre the rect",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {220, 430, 100, 100},
         {440, 860, 200, 200}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {50, 60},
         {10, 20, 50, 60},
         {20, 40, 100, 120}},
        {"top-right corner, pivot on it",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 40},
         {430, 910, 100, 40},
         {860, 1820, 200, 80}},
        {"top-left pivot at the centre anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 100},
         {270, 380, 100, 100},
         {540, 760, 200, 200}},
        {"top bar stretched across with margins",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {-20, 80},
         {10, 870, 520, 80},
         {20, 1740, 1040, 160}},
        {"full stretch",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {0, 0, 540, 960},
         {0, 0, 1080, 1920}},
    };
    Canvas* canvas = MakeCanvas();
    for (const Layout& c : cases) {
        // Rects of earlier rows stay on the canvas, which does no harm because siblings do not
        // influence each other's layout.
        auto* rect = E().CreateObject(c.what, &canvas->Xform())->Add<UiRect>();
        rect->SetAnchors(c.anchorMin, c.anchorMax);
        rect->pivot = c.pivot;
        rect->anchoredPosition = c.position;
        rect->sizeDelta = c.size;

        E().screen = {540, 960};
        ExpectRect(rect->ScreenRect(), c.atReference, c.what);
        E().screen = {1080, 1920};
        ExpectRect(rect->ScreenRect(), c.atDouble, c.what);
        // The screen is still 1080x1920 here, so the scale is 2, yet Size must give the same width
        // as at the reference.
        EXPECT_NEAR(rect->Size().x, c.atReference.width, 1e-3f) << "Size is in canvas units";
    }
}

TEST_F(UiRectTest, WideScreenKeepsCentredRectCentredAtTheBlendedScale) {
    E().screen = {1080, 960};
    Canvas* canvas = MakeCanvas();
    canvas->scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
    auto* rect = E().CreateObject("Box", &canvas->Xform())->Add<UiRect>();
    const float k = std::sqrt(2.0f);
    // The match value is left at its default, which gives the square root of 2 as in the halfway
    // case above. The 100 units become about 141 pixels, half of them on each side of the screen
    // centre 540,480.
    ExpectRect(rect->ScreenRect(), {540 - 50 * k, 480 - 50 * k, 100 * k, 100 * k}, "centred");
    auto* stretched = E().CreateObject("Fill", &canvas->Xform())->Add<UiRect>();
    stretched->Stretch();
    ExpectRect(stretched->ScreenRect(), {0, 0, 1080, 960}, "stretch fills the screen");
}

TEST_F(UiRectTest, ChildrenLayOutInTheirParentAndScaleWithIt) {
    Canvas* canvas = MakeCanvas();
    auto* canvasRect = canvas->Owner().Add<UiRect>();
    canvasRect->sizeDelta = {10, 10};  // ignored: a canvas is the whole screen
    ExpectRect(canvasRect->ScreenRect(), {0, 0, 540, 960}, "canvas object");

    auto* panel = E().CreateObject("Panel", &canvas->Xform())->Add<UiRect>();
    panel->anchoredPosition = {150, 0};
    panel->sizeDelta = {200, 200};
    // An object without a UiRect passes its parent's rectangle through.
    GameObject* group = E().CreateObject("Group", &panel->Xform());
    auto* child = E().CreateObject("Child", &group->transform)->Add<UiRect>();
    child->SetAnchors({0, 0}, {0, 0});
    child->pivot = {0, 0};
    child->anchoredPosition = {10, 10};
    child->sizeDelta = {50, 50};

    // The panel's centre is 150 right of the canvas centre, at 420,480, and 100 units to each side
    // give 320,380. The child starts 10 units in from that corner, at 330,390, as if the group
    // between them were not there.
    ExpectRect(panel->ScreenRect(), {320, 380, 200, 200}, "panel");
    ExpectRect(child->ScreenRect(), {330, 390, 50, 50}, "child");
    ExpectRect(UiRect::ScreenRectOf(*group), {320, 380, 200, 200}, "pass-through");

    // Scale about the panel's pivot (its centre, 420,480); the child shrinks with it.
    panel->Xform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->ScreenRect(), {370, 430, 100, 100}, "scaled panel");
    // The child's offset shrinks as well as its size: 10 units become 5, so it starts at 370 + 5 =
    // 375 and 430 + 5 = 435.
    ExpectRect(child->ScreenRect(), {375, 435, 25, 25}, "child of scaled panel");
    EXPECT_EQ(child->Size(), (Vec2{50, 50})) << "scale does not change the laid-out size";

    // The child's own scale is about its pivot (its bottom-left corner).
    child->Xform().SetLocalScale({2, 2, 1});
    // The corner stays at 375,435 and only the size grows, from 25 to 50: half from the panel
    // times two from the child.
    ExpectRect(child->ScreenRect(), {375, 435, 50, 50}, "scaled child of scaled panel");

    // A mirrored rect still reports a positive size.
    panel->Xform().SetLocalScale({-1, 1, 1});
    // A scale of -1 about the centre swaps the left and right edges, 320 and 520. The result still
    // has to start at the smaller one with a width of 200, not at 520 with -200.
    ExpectRect(panel->ScreenRect(), {320, 380, 200, 200}, "mirrored panel");
}

TEST_F(UiRectTest, TopmostCanvasDefinesTheSpaceAndNoCanvasMeansScreenPixels) {
    E().screen = {1080, 1920};
    Canvas* outer = MakeCanvas();
    GameObject* innerObject = E().CreateObject("Inner", &outer->Xform());
    auto* innerRect = innerObject->Add<UiRect>();
    innerRect->SetAnchors({0, 0}, {0, 0});
    innerRect->pivot = {0, 0};
    innerRect->sizeDelta = {100, 100};
    auto* inner = innerObject->Add<Canvas>();
    inner->referenceResolution = {1080, 1920};  // would be scale 1 if it defined the space
    auto* box = E().CreateObject("Box", &innerObject->transform)->Add<UiRect>();
    // The outer canvas has scale 2, and the box fills the inner object's 100 units, which gives
    // 200 pixels. If the inner canvas set the scale, the size would be 100.
    ExpectRect(box->ScreenRect(), {0, 0, 200, 200}, "inside a nested canvas");

    auto* loose = E().CreateObject("Loose")->Add<UiRect>();
    // Without a canvas the parent is the screen itself at scale 1, so the default rect is centred
    // on it: 1080 / 2 - 50 = 490 and 1920 / 2 - 50 = 910.
    ExpectRect(loose->ScreenRect(), {490, 910, 100, 100}, "under no canvas");
}

}  // namespace
