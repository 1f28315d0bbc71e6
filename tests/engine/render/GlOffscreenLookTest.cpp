// How frames look beyond plain shapes: smooth edges.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"
#include "support/GlOffscreen.h"
#include "support/Picture.h"

using engine::Color;
using engine::GameObject;
using testsupport::Picture;

namespace {

class GlOffscreenLookTest : public testsupport::GlOffscreenTest {
protected:
    engine::RenderSettings& Settings() { return E().Get<engine::RenderSettings>(); }
};

TEST_F(GlOffscreenLookTest, MultisamplingBlendsEdgePixelsAndOffLeavesThemHard) {
    MakeCamera()->background = {0, 0, 0, 1};
    // Turned about the view axis only: one flat-lit face with slanted edges on black.
    GameObject* cube = Cube({0, 0, 0}, {1, 0, 0, 1});
    cube->transform.SetEuler({0, 0, 20});
    cube->transform.SetLocalScale({2, 2, 2});
    struct Case {
        int samples;
        bool smooth;
    };
    for (Case c : {Case{4, true}, Case{1, false}, Case{4, true}}) {
        SCOPED_TRACE(c.samples);
        Settings().antiAliasing = c.samples;
        Picture pic = Shoot();
        const int face = pic.At(WIDTH / 2, HEIGHT / 2).r;
        ASSERT_GT(face, 120);
        const int partial =
            pic.Find([&](Picture::Pixel p) { return p.r > 12 && p.r < face - 12; }).count;
        if (c.smooth) {
            EXPECT_GE(backend->LastFrame().samples, 2);
            EXPECT_GT(partial, 200) << "the four slanted edges are a few hundred pixels long";
        } else {
            EXPECT_EQ(backend->LastFrame().samples, 0);
            EXPECT_LT(partial, 10);
        }
    }
}

}  // namespace
