// Cost of the runner's per-frame physics on a track the size of the game's.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::Vec3;

constexpr int TILE_COUNT = 100;
constexpr float TILE_LENGTH = 4;
constexpr float TRACK_END = TILE_COUNT * TILE_LENGTH;

// The game's runner listens to its hits; this one just counts them.
class HitCounter : public engine::Component {
public:
    long long hits = 0;
    void OnControllerHit(const engine::ControllerHit&) override { ++hits; }
};

engine::BoxCollider* AddBox(engine::Engine& engine, engine::Transform* parent, Vec3 center,
                            Vec3 size) {
    engine::GameObject* go = engine.CreateObject("Box", parent);
    go->transform.SetLocalPosition(center);
    auto* box = go->Add<engine::BoxCollider>();
    box->size = size;
    return box;
}

// 300 boxes: ground tiles, and per tile a barrier in a side lane and a sign over the middle
// lane, each tile a parent of its pieces as the game's track pieces are.
void BuildTrack(engine::Engine& engine) {
    const float lanes[] = {-3, 3};
    for (int i = 0; i < TILE_COUNT; ++i) {
        engine::GameObject* tile = engine.CreateObject("Tile");
        tile->transform.SetPosition({0, 0, i * TILE_LENGTH});
        AddBox(engine, &tile->transform, {0, -0.5f, TILE_LENGTH / 2}, {9, 1, TILE_LENGTH});
        AddBox(engine, &tile->transform, {lanes[i % 2], 1, 1}, {2, 2, 0.5f});
        AddBox(engine, &tile->transform, {0, 3, 3}, {2, 1, 0.3f});
    }
}

// Boxes set up in their first frame are followed closely until a frame sees them still.
void Settle(engine::Engine& engine) {
    for (int i = 0; i < 2; ++i) engine.Frame(engine::TimeState::DEFAULT_STEP);
}

engine::CharacterController* MakeRunner(engine::Engine& engine) {
    engine::GameObject* go = engine.CreateObject("Runner");
    go->transform.SetPosition({0, 0.08f, 2});
    go->Add<HitCounter>();
    return go->Add<engine::CharacterController>();
}

void BM_ControllerMoveAmong300Boxes(benchmark::State& state) {
    engine::Engine engine;
    BuildTrack(engine);
    engine::CharacterController* runner = MakeRunner(engine);
    Settle(engine);
    engine::Transform& body = runner->Owner().transform;
    for (auto _ : state) {
        runner->Move({0, -0.05f, 0.15f});
        if (body.Position().z > TRACK_END - 10) body.SetPosition({0, 0.08f, 2});
    }
    if (!runner->IsGrounded()) state.SkipWithError("the runner left the ground");
    state.counters["boxes"] =
        static_cast<double>(engine.Get<engine::PhysicsWorld>().ColliderCount());
}
BENCHMARK(BM_ControllerMoveAmong300Boxes)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame's physics for the runner: its move, then the step that checks every box for
// movement and tests the path against the triggers.
void BM_MoveAndPhysicsStepAmong300Boxes(benchmark::State& state) {
    engine::Engine engine;
    BuildTrack(engine);
    engine::CharacterController* runner = MakeRunner(engine);
    Settle(engine);
    engine::PhysicsWorld& world = engine.Get<engine::PhysicsWorld>();
    engine::Transform& body = runner->Owner().transform;
    for (auto _ : state) {
        runner->Move({0, -0.05f, 0.15f});
        if (body.Position().z > TRACK_END - 10) body.SetPosition({0, 0.08f, 2});
        world.OnStep(engine::FrameStep::Physics);
    }
}
BENCHMARK(BM_MoveAndPhysicsStepAmong300Boxes)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RayCastAmong300Boxes(benchmark::State& state) {
    engine::Engine engine;
    BuildTrack(engine);
    Settle(engine);
    engine::PhysicsWorld& world = engine.Get<engine::PhysicsWorld>();
    float z = 2;
    for (auto _ : state) {
        engine::RayHit hit;
        // The lane ahead of the runner, as an obstacle check would look.
        benchmark::DoNotOptimize(world.RayCast({3, 1, z}, {0, 0, 1}, 20, engine::ALL_LAYERS, hit));
        z = z > TRACK_END - 30 ? 2 : z + 0.15f;
    }
}
BENCHMARK(BM_RayCastAmong300Boxes)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
