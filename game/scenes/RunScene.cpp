#include "BossController.h"
#include "CliffSwing.h"
#include "CurveTrack.h"
#include "EnvironmentManager.h"
#include "LevelGenerator.h"
#include "PlayerController.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/input/DefaultInputActions.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Label.h"
#include "scenes/Models.h"
#include "scenes/RunHud.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"
#include "scenes/TrackTemplates.h"

using engine::GameObject;
using engine::Vec3;

namespace scenes {

namespace {

GameObject* BuildRunner(engine::Engine& e, const RunHud& hud) {
    GameObject* runner = e.CreateObject("Player");
    runner->SetTag("Player");
    runner->SetLayer(8);
    runner->transform.SetPosition({0, 0.1f, 2});
    auto* cc = runner->Add<engine::CharacterController>();
    cc->height = 1.8f;
    cc->radius = 0.3f;  // no more than half the slide height, so a slide stays a capsule
    cc->center = {0, 0.9f, 0};
    BuildCharacter(e, "Lumeko", runner->transform, LumekoColors(), RunnerController());

    auto* pc = runner->Add<PlayerController>();
    pc->distanceText = hud.distanceText;
    pc->coinText = hud.coinText;
    pc->pauseOverlay = hud.pauseOverlay;
    pc->coinSounds = CoinSounds();
    pc->flySound = FlySound();
    pc->tamselObject = BuildTamselVehicle(e);

    if (!e.assets.Get<engine::InputActionAsset>("PlayerIA")) engine::RegisterDefaultInputActions(e);
    auto* input = runner->Add<engine::PlayerInput>();
    input->actions = e.assets.Get<engine::InputActionAsset>("PlayerIA");
    return runner;
}

void BuildCamera(engine::Engine& e, GameObject& runner) {
    GameObject* camera = e.CreateObject("Main Camera");
    camera->SetTag(engine::Camera::MAIN_TAG);
    camera->transform.SetPosition({0, 5.5f, -7});
    auto* lens = camera->Add<engine::Camera>();
    lens->fieldOfView = 70;
    lens->farPlane = 400;
    e.Get<engine::CameraBrain>();

    GameObject* shot = e.CreateObject("FollowCamera");
    auto* follow = shot->Add<engine::VirtualCamera>();
    follow->fieldOfView = 70;
    follow->follow = &runner;
    follow->followOffset = {0, 5.0f, -7.5f};
    follow->followDamping = {0.12f, 0.25f, 0};
    follow->lookAt = &runner;
    follow->lookAtOffset = {0, 1.2f, 8};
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
    // A jump at the starting speed covers about 8 units, so the gap must be shorter.
    cliffs->cliffLength = 7;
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
    GameObject* runner = BuildRunner(e, hud);
    BuildCamera(e, *runner);
    BuildTrack(e, *runner, track);
}

}  // namespace scenes
