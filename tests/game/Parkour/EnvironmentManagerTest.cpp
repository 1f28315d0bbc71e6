/*
 * Checks the floor and sky themes that change with distance, and the houses placed beside the
 * road. The component passes its floor material to the LevelGenerator and its sky and fog colour
 * to the render settings, so the theme tests read the results there. House placement is checked
 * once by direct calls with scripted draws and once through a generator that lays real tiles. In
 * both, the templates and lists are assigned before the step or call that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TrackFixture.h"
#include "engine/render/RenderSettings.h"

using engine::GameObject;
using engine::Material;
using engine::Ref;
using engine::Vec3;

namespace {

constexpr engine::Color WHITE{1, 1, 1, 1};

class EnvironmentManagerTest : public TrackTest {
protected:
    EnvironmentManager* MakeEnvironment() {
        env = E().CreateObject("EnvironmentManager")->Add<EnvironmentManager>();
        // Gives each sky its own red value on the horizon, 0, 0.25 and 0.5, so the fog colour
        // tells which sky it came from. These values are exact in a float, which allows an
        // equality check.
        float shade = 0;
        for (const char* name : {"City", "Meadow", "Desert"}) {
            floors.push_back(Material::Make(name, WHITE));
            skies.push_back(Material::Make(name, WHITE));
            skies.back()->SetColor(engine::RenderSettings::HORIZON_COLOR, {shade, 0.5f, 1, 1});
            shade += 0.25f;
        }
        env->floorMaterials = floors;
        env->skyboxes = skies;
        return env;
    }

    /// A 6 x 5 x 4 house whose walls and roof both take the scenery's tint.
    GameObject* HouseTemplate() {
        GameObject* house = E().assets.CreateTemplate("House0");
        auto* walls = house->Add<engine::MeshRenderer>();
        walls->mesh = std::make_shared<engine::Mesh>();
        walls->mesh->bounds = {{-3, 0, -2}, {3, 5, 2}};
        walls->sharedMaterials = {Material::Make("Walls", WHITE)};
        GameObject* roof = E().CreateObject("Roof", &house->transform);
        roof->Add<engine::MeshRenderer>()->sharedMaterials = {Material::Make("Roof", WHITE)};
        return house;
    }

    EnvironmentManager* env = nullptr;
    std::vector<std::shared_ptr<Material>> floors, skies;
};

TEST_F(EnvironmentManagerTest, FloorAndSkyChangeAtTheirBandsAndCycle) {
    LevelGenerator* gen = MakeIdleGenerator();
    MakeEnvironment()->skyboxSwitchInterval = 2000;
    Step();
    EXPECT_EQ(gen->currentFloorMaterial, floors[0]) << "the first theme is set on the first frame";
    auto& settings = E().Get<engine::RenderSettings>();
    struct Case {
        float z;
        int floor, sky, refreshes;
    };
    // Floors change each 5000 and skies each 2000, both cycling through three: 9999 is floor band
    // 1 and sky band 4, which is sky 1. A z of -1 lies in band -1 and wraps to the last entry, 2.
    // Refreshes follow the band and not the sky: 15000 and 20000 are bands 7 and 10, both sky 1,
    // yet the count rises from 6 to 7.
    const Case cases[] = {
        {0, 0, 0, 1},    {1999, 0, 0, 1},  {2000, 0, 1, 2},  {4999, 0, 2, 3},  {5000, 1, 2, 3},
        {9999, 1, 1, 4}, {10000, 2, 2, 5}, {15000, 0, 1, 6}, {20000, 1, 1, 7}, {-1, 2, 2, 8},
    };
    for (const Case& c : cases) {
        env->UpdateEnvironment(c.z);
        EXPECT_EQ(gen->currentFloorMaterial, floors[c.floor]) << "z " << c.z;
        EXPECT_EQ(settings.sky, skies[c.sky]) << "z " << c.z;
        EXPECT_EQ(settings.fog.color.r, 0.25f * static_cast<float>(c.sky))
            << "the fog takes the sky's horizon colour, z " << c.z;
        EXPECT_EQ(settings.EnvironmentRefreshCount(), c.refreshes) << "z " << c.z;
    }
}

TEST_F(EnvironmentManagerTest, ANewFloorReachesPlacedAndNewGround) {
    LevelGenerator* gen = MakeGenerator({"Ground"});
    MakeEnvironment();
    Step();
    auto floorsOfGround = [&] {
        std::vector<std::shared_ptr<Material>> seen;
        for (GameObject* tile : Placed("Ground")) {
            seen.push_back(tile->Get<engine::MeshRenderer>()->sharedMaterials.at(0));
        }
        return seen;
    };
    // Pointers are compared, so the tiles must share the very material object of the theme and not
    // a copy that looks the same.
    EXPECT_EQ(floorsOfGround(), (std::vector<std::shared_ptr<Material>>(3, floors[0])));

    env->UpdateEnvironment(5000);
    EXPECT_EQ(floorsOfGround(), (std::vector<std::shared_ptr<Material>>(3, floors[1])));
    // The runner moves to the same band that was just set by hand, so the component's own update
    // in this step keeps floor 1 while new tiles are laid.
    SetRunnerZ(5000);
    Step();
    const auto after = floorsOfGround();
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after, (std::vector<std::shared_ptr<Material>>(after.size(), floors[1])));
    EXPECT_EQ(gen->currentFloorMaterial, floors[1]);
}

TEST_F(EnvironmentManagerTest, HousesFaceTheRoadFromTheirSideAndTintOnlyTheirOwnMaterials) {
    MakeEnvironment();
    GameObject* house = HouseTemplate();
    // The fallback depth is used because there are no bounds to measure. It also means that the
    // tint checks below find no renderer to visit in this case.
    GameObject* shed = E().assets.CreateTemplate("Shed");  // no renderer: half depth 3.3
    env->housePrefabs = {house, shed};
    GameObject* street = E().CreateObject("Street");
    Step();
    struct Case {
        float x;
        double pick, gap, scale, colour;
        float placedX;
        Vec3 facing;
    };
    // The distance from the centre is the road edge, plus the half depth, plus the gap. The house
    // reaches 2 along z and is given 2.3, so the first case is 5 + 2.3 + 10 = 17.3, and the scale
    // of 1.2 does not enter. An x of 0 counts as the left side and gives -17.3.
    const Case cases[] = {
        {5, 0, 10, 1.2, 3, 5 + 2.3f + 10, {-1, 0, 0}},
        {-5, 0, 8, 0.7, 0, -5 - 2.3f - 8, {1, 0, 0}},
        {0, 0, 15, 1.3, 7, -2.3f - 15, {1, 0, 0}},
        {5, 1, 8, 1, 1, 5 + 3.3f + 8, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The order matters: which template, the gap, the scale, then the index of the colour.
        E().random.Script({c.pick, c.gap, c.scale, c.colour});
        GameObject* copy = env->GetWallOrHouse(c.x, 0.5f, 40, &street->transform);
        ASSERT_NE(copy, nullptr) << c.x;
        EXPECT_EQ(E().random.ScriptedLeft(), 0u) << c.x;
        EXPECT_EQ(copy->transform.Parent(), &street->transform);
        const Vec3 p = copy->transform.Position();
        EXPECT_NEAR(p.x, c.placedX, 1e-4f) << c.x;
        EXPECT_EQ(p.y, 0.5f);
        EXPECT_EQ(p.z, 40);
        EXPECT_LT(
            engine::AngleBetween(copy->transform.Rotation(), engine::Quat::LookRotation(c.facing)),
            0.01f)
            << c.x;
        const float s = static_cast<float>(c.scale);
        EXPECT_EQ(copy->transform.LocalScale(), (Vec3{s, s, s})) << c.x;
        const engine::Color tint =
            EnvironmentManager::BuildingColors[static_cast<size_t>(c.colour)];
        for (engine::MeshRenderer* r : copy->GetAllInChildren<engine::MeshRenderer>()) {
            EXPECT_TRUE(r->HasOwnMaterials()) << c.x;
            EXPECT_EQ(r->Materials().at(0)->GetColor("_BaseColor"), tint) << c.x;
            // The shared material has to stay white, since the template and its other copies use
            // the same object.
            EXPECT_EQ(r->sharedMaterials.at(0)->GetColor("_BaseColor"), WHITE) << c.x;
        }
    }
    // The template itself must come out untouched, or the tint of one house would carry over to
    // the next copy.
    for (engine::MeshRenderer* r : house->GetAllInChildren<engine::MeshRenderer>()) {
        EXPECT_FALSE(r->HasOwnMaterials());
        EXPECT_EQ(r->sharedMaterials.at(0)->GetColor("_BaseColor"), WHITE);
    }

    env->housePrefabs.clear();
    E().random.Script({0});
    EXPECT_EQ(env->GetWallOrHouse(5, 0.5f, 40, &street->transform), nullptr);
    // The scripted value is still there: an empty list returns before the first draw.
    EXPECT_EQ(E().random.ScriptedLeft(), 1u);
}

TEST_F(EnvironmentManagerTest, HousesLineTheRoadFromTheSecondTileAndAreNotPooled) {
    LevelGenerator* gen = MakeGenerator({"Ground"});
    MakeEnvironment()->housePrefabs = {HouseTemplate()};
    Step();
    std::vector<Ref<GameObject>> houses;
    for (GameObject* go : Placed("House")) {
        // Held through Ref, which can tell later that its object was destroyed; a plain pointer
        // could not be asked.
        houses.emplace_back(go);
        const Vec3 p = go->transform.Position();
        EXPECT_GE(std::abs(p.x), 5 + 2.3f + 8) << "beside the 10 wide road";
        EXPECT_EQ(p.y, 0.5f);
        EXPECT_TRUE(p.z == 100 || p.z == 200) << "house at z " << p.z;
    }
    // Three tiles are laid, and the first has no houses, so two tiles with one house on either
    // side make four.
    ASSERT_EQ(houses.size(), 4u);
    EXPECT_LT(houses[0]->transform.Position().x, 0) << "the left house comes first";
    EXPECT_GT(houses[1]->transform.Position().x, 0);
    EXPECT_EQ(gen->RegisteredCount(), 3u + 4u);

    SetRunnerZ(700);
    Step();
    for (auto& h : houses) EXPECT_TRUE(h.IsMissing());
    // What waits in the pool must be ground only, because houses are destroyed when they fall
    // behind instead of being kept for reuse.
    for (engine::Transform* idle : PoolRoot()->transform.Children()) {
        EXPECT_NE(idle->Owner().Name().find("Ground"), std::string::npos) << idle->Owner().Name();
    }
    // Destroyed houses must leave the generator's register too, or it would hold more entries than
    // there are placed objects.
    EXPECT_EQ(gen->RegisteredCount(), Placed("").size());
}

}  // namespace
