// Roadside houses in the real run scene stand on the grass beside the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/TrackTemplates.h"
#include "support/SceneTestContext.h"

namespace {

class RoadsideHousesTest : public testsupport::SceneTestContext {
protected:
    /// The lowest point any drawn part of `object` reaches.
    static float Lowest(engine::GameObject& object) {
        float lowest = std::numeric_limits<float>::max();
        for (auto* renderer : object.GetAllInChildren<engine::MeshRenderer>(false)) {
            lowest = std::min(lowest, renderer->WorldBounds().min.y);
        }
        return lowest;
    }
};

TEST_F(RoadsideHousesTest, StandOnTheGrassAtEveryScale) {
    LoadRealScene(scenes::RUN);
    Simulate(0.5);  // the track ahead, with its houses, is laid at the start

    float grass = std::numeric_limits<float>::lowest();
    std::vector<engine::GameObject*> houses;
    E().ForEachObject(
        [&](engine::GameObject& go) {
            if (go.Name() == "Verge") {
                grass = std::max(grass, go.Get<engine::MeshRenderer>()->WorldBounds().max.y);
            }
            if (go.Name().rfind("House", 0) == 0 && go.Get<engine::MeshRenderer>()) {
                houses.push_back(&go);
            }
        },
        false);
    ASSERT_GT(grass, -1.0f) << "the road has its verge";
    ASSERT_GE(houses.size(), 2u) << "houses line the road from the start";
    // Each template also at both ends of the scenery's scale range, placed as it places them.
    for (engine::GameObject* tmpl : scenes::GetTrackTemplates(E()).houses) {
        for (float scale : {0.7f, 1.3f}) {
            engine::GameObject* copy =
                E().Instantiate(*tmpl, {-20, 0.5f, 40}, engine::Quat::Identity());
            copy->transform.SetLocalScale({scale, scale, scale});
            houses.push_back(copy);
        }
    }
    for (engine::GameObject* house : houses) {
        const float scale = house->transform.LocalScale().x;
        SCOPED_TRACE(house->Name() + " scaled " + std::to_string(scale));
        EXPECT_LE(Lowest(*house), grass + 0.001f) << "no gap under the house";
        // The walls start near the grass: neither buried in it nor hanging over it.
        const float wallsBottom = house->Get<engine::MeshRenderer>()->WorldBounds().min.y;
        EXPECT_NEAR(wallsBottom, grass, 0.2f);
    }
}

}  // namespace
