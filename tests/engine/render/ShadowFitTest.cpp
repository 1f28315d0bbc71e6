/*
 * Checks how the shadow map is fitted to the part of the camera's view nearest the eye. The
 * fixture poses one camera and works out the corners of its view independently, and the tests
 * compare those, or fixed world points, with the fitted projection. They hold the fit to three
 * rules: it covers the slice at a constant size, it moves in whole texels, and it accepts casters
 * that lie outside the map on the sun's side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ShadowFit.h"
#include "support/SceneTestContext.h"

using engine::Camera;
using engine::ShadowFit;
using engine::Vec3;

namespace {

constexpr float ASPECT = 540.0f / 960.0f;
constexpr float DISTANCE = 40;
constexpr int MAP = 1024;
const Vec3 SUN{-0.4f, -1, 0.6f};

class ShadowFitTest : public testsupport::SceneTestContext {
protected:
    // Creates the camera on the first call and only moves it afterwards. Call it before
    // SliceCorners, which reads the same pointer without a null check.
    Camera* Eye(Vec3 position, Vec3 euler) {
        if (!camera) camera = E().CreateObject("Eye")->Add<Camera>();
        camera->fieldOfView = 70;
        camera->Owner().transform.SetPosition(position);
        camera->Owner().transform.SetEuler(euler);
        return camera;
    }
    /// The corners of the camera's view from its near plane out to `distance`.
    std::vector<Vec3> SliceCorners(float distance) const {
        const engine::Transform& t = camera->Xform();
        // Dividing by 360 and not 180 gives half the angle in radians: 70 degrees becomes 35,
        // whose tangent is about 0.70. At distance 40 the view is then about 28 units high and
        // 15.75 wide on either side of its axis.
        const float tanY = std::tan(camera->fieldOfView * std::numbers::pi_v<float> / 360);
        std::vector<Vec3> corners;
        for (float d : {camera->nearPlane, distance}) {
            for (float sx : {-1.0f, 1.0f}) {
                for (float sy : {-1.0f, 1.0f}) {
                    corners.push_back(t.Position() + t.Forward() * d +
                                      t.Right() * (sx * d * tanY * ASPECT) +
                                      t.Up() * (sy * d * tanY));
                }
            }
        }
        return corners;
    }

    Camera* camera = nullptr;
};

TEST_F(ShadowFitTest, TheMapHoldsTheNearViewFromAnyPoseAtOneSize) {
    struct Pose {
        Vec3 position, euler;
    };
    const Pose poses[] = {{{0, 5.5f, -7}, {14, 0, 0}},
                          {{30, 6, 812}, {14, 35, 0}},
                          {{-4, 2, 100}, {-20, -90, 5}},
                          {{0, 40, 0}, {90, 0, 0}}};
    // Zero means no pose has been fitted yet, so the first pass has nothing to compare with.
    float radius = 0;
    for (const Pose& pose : poses) {
        Eye(pose.position, pose.euler);
        const ShadowFit fit = ShadowFit::Around(*camera, ASPECT, SUN, DISTANCE, MAP);
        for (Vec3 corner : SliceCorners(DISTANCE)) {
            const Vec3 p = fit.viewProjection.MultiplyPoint3x4(corner);
            // The map covers -1 to 1 on each axis; the extra 0.001 allows for float rounding.
            EXPECT_LE(std::fabs(p.x), 1.001f) << pose.position.z;
            EXPECT_LE(std::fabs(p.y), 1.001f) << pose.position.z;
            EXPECT_GE(p.z, -1.001f);
            EXPECT_LE(p.z, 1.001f);
            EXPECT_TRUE(fit.Touches(corner, 0));
        }
        if (radius > 0) {
            EXPECT_FLOAT_EQ(fit.radius, radius) << "turning does not resize it";
        }
        radius = fit.radius;
    }
    // The far corners lie about 51.3 units from the eye, the root of 40² + 28² + 15.75², so a
    // sphere centred there would have to be larger than DISTANCE.
    EXPECT_LT(radius, DISTANCE) << "tighter than a sphere around the whole slice from the eye";
}

TEST_F(ShadowFitTest, MovingTheCameraMovesTheMapInWholeTexels) {
    Eye({0, 5.5f, -7}, {14, 0, 0});
    const ShadowFit before = ShadowFit::Around(*camera, ASPECT, SUN, DISTANCE, MAP);
    // The map spans the diameter, 2 * radius, with MAP texels.
    const float texel = 2 * before.radius / MAP;
    for (float step : {0.1f, 0.37f, 1.7f, 13.0f}) {
        // Moves sideways by a fraction of a texel and forward by world units, so an unsnapped fit
        // would land between texels.
        Eye({step * texel, 5.5f, -7 + step}, {14, 0, 0});
        const ShadowFit after = ShadowFit::Around(*camera, ASPECT, SUN, DISTANCE, MAP);
        // A point fixed in the world lands on the same spot within a texel in both maps.
        for (Vec3 point : {Vec3{0, 0, 10}, Vec3{3, 1, 20}}) {
            const Vec3 a = before.viewProjection.MultiplyPoint3x4(point);
            const Vec3 b = after.viewProjection.MultiplyPoint3x4(point);
            // Map coordinates run over 2 units, so MAP / 2 turns a shift into texels: 2 / 1024 is
            // exactly one. A fractional shift would make shadow edges shimmer as the camera moves.
            const float shiftX = (b.x - a.x) * MAP / 2, shiftY = (b.y - a.y) * MAP / 2;
            EXPECT_NEAR(shiftX, std::round(shiftX), 0.01f) << step;
            EXPECT_NEAR(shiftY, std::round(shiftY), 0.01f) << step;
        }
    }
}

TEST_F(ShadowFitTest, CastersCountWhenTheirShadowCanReachTheMap) {
    Eye({0, 5.5f, -7}, {14, 0, 0});
    const ShadowFit fit = ShadowFit::Around(*camera, ASPECT, SUN, DISTANCE, MAP);
    EXPECT_TRUE(fit.Touches(fit.centre, 1));
    // Up towards the sun, beyond the box but within the reach left for tall things.
    EXPECT_TRUE(fit.Touches(fit.centre - SUN.Normalized() * (fit.radius + 20), 1));
    // Together with the check above, this puts the end of the reach between 20 and 80 units past
    // the radius.
    EXPECT_FALSE(fit.Touches(fit.centre - SUN.Normalized() * (fit.radius + 80), 1));
    EXPECT_FALSE(fit.Touches(fit.centre + SUN.Normalized() * (fit.radius + 5), 1))
        << "below the ground the sun sees, nothing is shaded";
    EXPECT_FALSE(fit.Touches(fit.centre + Vec3{0, 0, 300}, 10)) << "far down the track";
    // The caster's centre is 3 units past the radius, but its own radius of 5 brings its edge back
    // 2 units inside.
    EXPECT_TRUE(fit.Touches(fit.centre + Vec3{fit.radius + 3, 0, 0}, 5)) << "overlapping";
}

}  // namespace
