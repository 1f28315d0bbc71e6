/*
 * Checks when a cliff may come, where its vines hang, when old vines go and how a vine swings. The
 * cliff tests put a CliffSwing beside a LevelGenerator and set widths, lengths and templates
 * before the first Step, so that they are in place when the component starts. Scripted random
 * draws make positions exact and let a test count the draws taken. The vine test runs a lone
 * VineSwing through stepped time and compares its pose with the worked formula.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TrackFixture.h"
#include "engine/core/Time.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

class CliffSwingTest : public TrackTest {
protected:
    /// Cliffs beside a generator that lays nothing, with lanes 2.5 apart.
    CliffSwing* MakeCliffs() {
        LevelGenerator* gen = MakeIdleGenerator({"Ground"});
        // Set before the CliffSwing exists, because the cliff's lane width is expected to come
        // from this generator.
        gen->laneWidth = 2.5f;
        cliffs = E().CreateObject("CliffSwing")->Add<CliffSwing>();
        cliffs->vinePrefab = E().assets.CreateTemplate("Vine");
        Step();
        return cliffs;
    }

    CliffSwing* cliffs = nullptr;
};

TEST_F(CliffSwingTest, ACliffNeedsAVineEightyUnitsOfSpacingAndALowDraw) {
    MakeCliffs();
    struct Case {
        const char* what;
        bool vine;
        float z;
        double draw;
        bool cliff;
        size_t drawsTaken;
    };
    // With the last cliff at 100, spacing is inclusive: 179.9 is 79.9 on and refused, while 180 is
    // exactly 80 on and goes to the draw. The draw must be strictly below 0.1, so 0.0999 gives a
    // cliff and 0.1 does not. A missing template or too little spacing is refused before a draw is
    // taken.
    const Case cases[] = {
        {"no vine template", false, 500, 0, false, 0},
        {"79.9 after the last", true, 179.9f, 0, false, 0},
        {"exactly 80 after the last", true, 180, 0.0999, true, 1},
        {"a draw at the probability", true, 180, 0.1, false, 1},
        {"far on", true, 900, 0.05, true, 1},
    };
    for (const Case& c : cases) {
        cliffs->vinePrefab = c.vine ? E().assets.Template("Vine") : nullptr;
        // Put back for each case, so that the distances are measured from 100 whatever ran before.
        CliffSwingProbe::LastCliffZ(*cliffs) = 100;
        E().random.Script({c.draw});
        EXPECT_EQ(cliffs->ShouldGenerateCliff(c.z), c.cliff) << c.what;
        EXPECT_EQ(1 - E().random.ScriptedLeft(), c.drawsTaken) << c.what;
        EXPECT_EQ(CliffSwingProbe::LastCliffZ(*cliffs), 100)
            << c.what << ": asking changes nothing";
    }
}

TEST_F(CliffSwingTest, ACliffHangsThreeNamedVinesOverTheMiddleOfTheGap) {
    MakeCliffs();
    EXPECT_EQ(CliffSwingProbe::LaneWidth(*cliffs), 2.5f);
    // per vine: z jitter, y jitter, phase, speed jitter
    E().random.Script({-1.5, -0.3, 0, -0.5, 0, 0.2, 90, 0, 1.5, 0.5, 360, 0.5});
    // The return value is the gap's length. A gap from 500 to 512 has its middle at 506, which is
    // the base of the z positions checked below.
    EXPECT_EQ(cliffs->GenerateCliff(500), 12);
    EXPECT_EQ(E().random.ScriptedLeft(), 0u);
    EXPECT_EQ(CliffSwingProbe::LastCliffZ(*cliffs), 500);

    GameObject* root = E().Find("CliffRoot");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->transform.ChildCount(), 3);
    const float dz[] = {-1.5f, 0, 1.5f}, dy[] = {-0.3f, 0.2f, 0.5f};
    // The fourth draw of a vine is added to a base speed of 3, so -0.5, 0 and 0.5 give 2.5, 3 and
    // 3.5.
    const float phase[] = {0, 90, 360}, speed[] = {2.5f, 3, 3.5f};
    for (int i = 0; i < 3; ++i) {
        GameObject& vine = root->transform.Child(i)->Owner();
        EXPECT_EQ(vine.Name(), "Vine_Lane" + std::to_string(i));
        const Vec3 p = vine.transform.Position();
        // Lane 1 is the middle one, so lanes 0, 1 and 2 hang at x -2.5, 0 and 2.5.
        EXPECT_FLOAT_EQ(p.x, 2.5f * static_cast<float>(i - 1)) << i;
        EXPECT_FLOAT_EQ(p.y, 2.5f + dy[i]) << i;
        EXPECT_FLOAT_EQ(p.z, 506 + dz[i]) << i;
        EXPECT_EQ(vine.transform.Rotation(), Quat::Identity()) << i;
        auto* swing = vine.Get<VineSwing>();
        ASSERT_NE(swing, nullptr) << i;
        EXPECT_EQ(swing->baseAngle, phase[i]) << i;
        EXPECT_EQ(swing->speed, speed[i]) << i;
        EXPECT_EQ(swing->angle, 30) << i;
    }
}

TEST_F(CliffSwingTest, AGapWithoutLengthTurnsCliffsOff) {
    LevelGenerator* gen = MakeGenerator({"Ground"});
    cliffs = E().CreateObject("CliffSwing")->Add<CliffSwing>();
    cliffs->vinePrefab = E().assets.CreateTemplate("Vine");
    // Must be set before the first Step, whose log is searched for the warning.
    cliffs->cliffLength = 0;
    Step();
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "cliffLength"));
    EXPECT_FALSE(cliffs->ShouldGenerateCliff(5000));
    EXPECT_EQ(P::CliffGapEnd(*gen), -1);
    EXPECT_EQ(E().Find("CliffRoot")->transform.ChildCount(), 0);
}

TEST_F(CliffSwingTest, VinesFarBehindANewCliffAreRemoved) {
    MakeCliffs();
    cliffs->GenerateCliff(100);
    cliffs->GenerateCliff(650);
    Step();
    GameObject* root = E().Find("CliffRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform.ChildCount(), 6) << "600 back is still kept";
    // The first vines hang around 106. From 650 they are about 544 back and stay, but from 720
    // they are about 614 back and go, leaving three near 656 and three near 726.
    cliffs->GenerateCliff(720);
    Step();
    EXPECT_EQ(root->transform.ChildCount(), 6) << "the first cliff's vines went, the new ones came";
    for (engine::Transform* vine : root->transform.Children()) EXPECT_GT(vine->Position().z, 600);
}

class VineSwingTest : public TrackTest {};

TEST_F(VineSwingTest, SwingsAboutItsStartPoseAndFreezesWhenTimeStops) {
    GameObject* vine = E().CreateObject("Vine");
    const Quat start = Quat::Euler(0, 30, 0);
    vine->transform.SetPosition({1, 2, 3});
    vine->transform.SetRotation(start);
    auto* swing = vine->Add<VineSwing>();
    swing->speed = 2;
    swing->angle = 30;
    swing->baseAngle = 0.5f;

    Step(50);
    const float t = VineSwingProbe::Elapsed(*swing);
    EXPECT_NEAR(t, 50 * STEP, 1e-4);
    // The swing multiplies the start pose from the right, so the vine turns about its own z axis
    // even when it was placed with a yaw. The phase is added inside the sine.
    const Quat expected = start * Quat::Euler(0, 0, 30 * std::sin(t * 2 + 0.5f));
    EXPECT_LT(engine::AngleBetween(vine->transform.Rotation(), expected), 0.01f);
    const Vec3 p = vine->transform.Position();
    EXPECT_FLOAT_EQ(p.x, 1);
    // The vertical bob runs at 0.7 of the swing's rate and leaves the phase out, so it starts from
    // the placed height.
    EXPECT_NEAR(p.y, 2 + 0.15f * std::sin(0.7f * t * 2), 1e-5f);
    EXPECT_FLOAT_EQ(p.z, 3);

    E().time.scale = 0;
    const Quat frozen = vine->transform.Rotation();
    Step(20);
    EXPECT_EQ(VineSwingProbe::Elapsed(*swing), t);
    EXPECT_EQ(vine->transform.Rotation(), frozen);
    EXPECT_EQ(vine->transform.Position(), p);
}

}  // namespace
