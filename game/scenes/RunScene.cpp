#include "engine/core/Engine.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Label.h"
#include "game/Parkour/BossController.h"
#include "game/Parkour/CliffSwing.h"
#include "game/Parkour/CurveTrack.h"
#include "game/Parkour/EnvironmentManager.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/Companion.h"
#include "game/scenes/Layers.h"
#include "game/scenes/PlayerActions.h"
#include "game/scenes/RunDeath.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/RunIntro.h"
#include "game/scenes/RunLives.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/Sounds.h"
#include "game/scenes/SpeedBar.h"
#include "game/scenes/TrackTemplates.h"

using engine::GameObject;
using engine::Vec3;

namespace scenes {

namespace {

GameObject* BuildRunner(engine::Engine& e, const RunHud& hud) {
    GameObject* runner = e.CreateObject("Player");
    runner->SetTag("Player");
    runner->SetLayer(LAYER_RUNNER);
    auto* cc = runner->Add<engine::CharacterController>();
    // Resting on the road (its skin above it), so the run does not open with a fall and landing.
    runner->transform.SetPosition({0, cc->skinWidth, 2});
    cc->height = 1.8f;
    cc->radius = 0.3f;  // no more than half the slide height, so a slide stays a capsule
    cc->center = {0, 0.9f, 0};
    AddDefaultModel(e, *runner);

    auto* pc = runner->Add<PlayerController>();
    pc->distanceText = hud.distanceText;
    pc->coinText = hud.coinText;
    pc->pauseOverlay = hud.pauseOverlay;
    pc->coinSounds = CoinSounds();
    pc->flySound = FlySound();
    pc->tamselObject = BuildTamselVehicle(e);

    auto* input = runner->Add<engine::PlayerInput>();
    input->actions = PlayerActions(e);
    return runner;
}

void BuildTrack(engine::Engine& e, GameObject& runner, const TrackTemplates& track) {
    GameObject* level = e.CreateObject("LevelGenerator");
    auto* gen = level->Add<LevelGenerator>();
    gen->groundTilePrefab = track.ground;
    gen->coinPrefab = track.coin;
    gen->lowBarrierPrefab = track.lowBarrier;
    gen->highBarrierPrefab = track.highBarrier;
    gen->trainPrefab = track.train;
    gen->tamselBlockPrefab = track.tamselBlock;
    gen->kickBlockPrefab = track.kickBlock;
    gen->stoneItemPrefab = track.stoneItem;
    gen->playerTransform = &runner;

    GameObject* scenery = e.CreateObject("EnvironmentManager");
    auto* env = scenery->Add<EnvironmentManager>();
    for (GameObject* house : track.houses) env->housePrefabs.emplace_back(house);
    env->floorMaterials = track.floors;
    env->skyboxes = track.skies;

    e.CreateObject("CurveTrack")->Add<CurveTrack>();
    auto* cliffs = e.CreateObject("CliffSwing")->Add<CliffSwing>();
    cliffs->vinePrefab = track.vine;
    cliffs->pitPrefab = track.cliffPit;
    cliffs->cliffLength = CLIFF_GAP_LENGTH;
    e.CreateObject("BossController")->Add<BossController>()->bossMusic = BossMusic();
}

}  // namespace

void BuildRun(engine::Engine& e) {
    auto& settings = e.Get<engine::RenderSettings>();
    settings.ambient = {0.45f, 0.45f, 0.5f, 1};
    settings.sunDirection = {-0.4f, -1, 0.6f};
    // Pieces are laid about 300 ahead; by then they are all fog, the sky's horizon colour.
    settings.fog.start = 60;
    settings.fog.end = 300;

    const TrackTemplates& track = GetTrackTemplates(e);
    const RunHud hud = BuildRunHud(e);
    // First-frame callbacks run in the order components are added, and the run's start
    // depends on it: the character loader first, so the intro and the runner see the chosen
    // model; then the intro, which switches the runner off before its first frame; then the
    // speed bar, whose listener on the shared pause button the runner's first frame removes,
    // so a click only toggles the pause; the runner last.
    BuildRunStart(e);
    BuildSpeedBar(e, hud);
    GameObject* runner = BuildRunner(e, hud);
    BuildCompanion(e, *runner);
    BuildStartPad(e);
    BuildRunCameras(e, *runner);
    BuildTrack(e, *runner, track);
    // Death overlay and revive video; the canvas is the HUD's.
    if (GameObject* canvas = e.Find("Canvas")) BuildRunDeath(e, *runner, canvas->transform);
    BuildItemSystem(e);
    WireRunMusic(e);
}

}  // namespace scenes
