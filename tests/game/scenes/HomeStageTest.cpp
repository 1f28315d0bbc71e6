// The home stage: every character the carousel shows stands on the pedestal, not in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/Interaction/CharacterSwitcher.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/CharacterRoster.h"
#include "game/scenes/Scenes.h"
#include "support/SceneTestContext.h"

namespace {

class HomeStageTest : public testsupport::SceneTestContext {
protected:
    /// The lowest point of the shown model's drawn parts over `frames` frames of its idle.
    float LowestPointOverIdle(int frames) {
        float lowest = std::numeric_limits<float>::max();
        for (int i = 0; i < frames; ++i) {
            Step();
            engine::GameObject* model = CharacterSwitcher::Instance->CurrentInstance();
            for (auto* r : model->GetAllInChildren<engine::MeshRenderer>()) {
                if (r->mesh) lowest = std::min(lowest, r->WorldBounds().min.y);
            }
        }
        return lowest;
    }
};

TEST_F(HomeStageTest, EveryCharacterStandsOnThePedestal) {
    ShopManager::UnlockSkin(ShopManager::Skin::Olvanet);
    LoadRealScene(scenes::HOME);
    engine::GameObject* pedestal = E().Find("Pedestal");
    ASSERT_NE(pedestal, nullptr);
    const float top = pedestal->Get<engine::MeshRenderer>()->WorldBounds().max.y;
    // A rounded foot may reach a hair into the surface; a sunken one is well below it.
    constexpr float TOLERANCE = 0.005f;

    const size_t rows = scenes::RosterNames().size();
    for (size_t row = 0; row < rows; ++row) {
        if (row > 0) Play("1 swipe 400 500 100 500");
        for (int i = 0; i < 300 && CharacterSwitcher::Instance->CurrentIndex() != int(row); ++i) {
            Step();
        }
        ASSERT_EQ(CharacterSwitcher::Instance->CurrentIndex(), int(row));
        Step(60);  // the swap's slide in is over
        const float lowest = LowestPointOverIdle(3 * 144);
        EXPECT_GE(lowest, top - TOLERANCE) << scenes::RosterNames()[row];
        EXPECT_LE(lowest, top + 0.05f) << scenes::RosterNames()[row] << " floats over it";
    }
}

}  // namespace
