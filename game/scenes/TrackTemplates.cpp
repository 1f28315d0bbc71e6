#include "game/scenes/TrackTemplates.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/scenes/Look.h"

using engine::GameObject;
using engine::PrimitiveShape;
using engine::Vec3;

namespace scenes {

namespace {

// Ground and obstacles pass false for a solid box; pickups pass true, so the runner passes through
// them and the touch is only reported.
engine::BoxCollider* Box(GameObject& go, Vec3 center, Vec3 size, bool trigger) {
    auto* box = go.Add<engine::BoxCollider>();
    box->center = center;
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

// For parts whose shadow falls inside a bigger part's shadow (or under the body that hides
// them): the shadow map draws what the software rasteriser turns vertex by vertex.
void NoShadow(GameObject* part) {
    part->Get<engine::MeshRenderer>()->castShadows = false;
}

// Flat ground: it receives the shadows that fall on it and throws none.
void Land(GameObject* part) {
    auto* renderer = part->Get<engine::MeshRenderer>();
    renderer->castShadows = false;
    renderer->receiveShadows = true;
}

// Tag and layer go on the root alone, beside the collider. The coin and the stone item share the
// tag "Stone", so the tag does not tell them apart.
GameObject* Template(engine::Engine& e, const char* name, const char* tag, int layer) {
    GameObject* root = e.assets.CreateTemplate(name);
    root->SetTag(tag);
    root->SetLayer(layer);
    return root;
}

// The tile's origin is at its near end, so every part 100 long is centred at z 50.
GameObject* BuildGround(engine::Engine& e) {
    GameObject* g = Template(e, "GroundTile", "Untagged", LAYER_GROUND);
    // A tile placed at z covers z to z + 100 so consecutive tiles join.
    auto* renderer = g->Add<engine::MeshRenderer>();
    renderer->mesh = BoxMesh("GroundTileMesh", {-5, -1, 0}, {10, 1, 100});
    renderer->sharedMaterials = {Mat("Asphalt", {0.35f, 0.36f, 0.4f, 1})};
    // Flat land only receives shadows; drawing it into the shadow map would fill the whole
    // map several times over for nothing.
    renderer->castShadows = false;
    renderer->receiveShadows = true;
    // Same bounds as the mesh above: x -5 to 5, y -1 to 0, z 0 to 100. Change both together, or
    // the runner will stand above or below the visible road.
    Box(*g, {0, -0.5f, 50}, {10, 1, 100}, false);
    auto line = Mat("LaneLine", {0.95f, 0.95f, 0.9f, 1}, false);
    // The two lines leave a middle lane 3 wide. Each strip is 0.02 thick and starts at y 0, so it
    // shows just above the asphalt.
    for (float x : {-1.5f, 1.5f}) {
        Land(Part(e, PrimitiveShape::Cube, "LaneLine", g->transform, {x, 0.01f, 50},
                  {0.12f, 0.02f, 100}, line));
    }
    // The land either side, where the houses stand; below the road's surface.
    Land(Part(e, PrimitiveShape::Cube, "Verge", g->transform, {0, -0.12f, 50}, {70, 0.2f, 100},
              Mat("Verge", {0.45f, 0.6f, 0.35f, 1}, false)));
    auto edge = Mat("Kerb", {0.85f, 0.3f, 0.25f, 1}, false);
    // Each kerb covers 4.6 to 5.0 from the middle, flush with the road's edge, and rises 0.2. It
    // does not go through Land, which would switch off its shadow.
    for (float x : {-4.8f, 4.8f}) {
        Part(e, PrimitiveShape::Cube, "Kerb", g->transform, {x, 0.1f, 50}, {0.4f, 0.2f, 100}, edge)
            ->Get<engine::MeshRenderer>()
            ->receiveShadows = true;
    }
    return g;
}

GameObject* BuildCoin(engine::Engine& e) {
    GameObject* c = Template(e, "Coin", "Stone", LAYER_PICKUP);
    Box(*c, {0, 0, 0}, {0.8f, 0.8f, 0.8f}, true);
    Part(e, PrimitiveShape::Cylinder, "Disc", c->transform, {0, 0, 0}, {0.55f, 0.05f, 0.55f},
         Mat("Gold", {1, 0.8f, 0.15f, 1}, false), {90, 0, 0});
    // Narrower but slightly thicker than the disc (0.06 against 0.05), so the bright face shows on
    // both sides. The quarter turn about x stands the coin upright.
    NoShadow(Part(e, PrimitiveShape::Cylinder, "Face", c->transform, {0, 0, 0},
                  {0.38f, 0.06f, 0.38f}, Mat("GoldFace", {1, 0.92f, 0.45f, 1}, false), {90, 0, 0}));
    return c;
}

GameObject* BuildLowBarrier(engine::Engine& e) {
    // Placed turned (90, -90, 90): local x runs across the lane, local z up, local y along it.
    GameObject* b = Template(e, "LowBarrier", "Obstacle", 0);
    // With z up, the box reaches from -0.35 to 0.35, and the legs end at the same -0.35 (-0.2 less
    // half of 0.3). The pivot therefore has to be 0.35 above the road for the barrier to stand on
    // it.
    Box(*b, {0, 0, 0}, {2.6f, 0.4f, 0.7f}, false);
    auto red = Mat("BarrierRed", {0.9f, 0.2f, 0.15f, 1}, false);
    auto white = Mat("BarrierWhite", {0.97f, 0.97f, 0.97f, 1}, false);
    Part(e, PrimitiveShape::Cube, "Board", b->transform, {0, 0, 0.12f}, {2.6f, 0.3f, 0.4f}, red);
    // A hundredth larger than the board in height and depth, so the stripes' faces do not coincide
    // with the board's and flicker.
    for (float x : {-0.65f, 0.65f}) {
        Part(e, PrimitiveShape::Cube, "Stripe", b->transform, {x, 0, 0.12f}, {0.4f, 0.31f, 0.41f},
             white);
    }
    for (float x : {-1.1f, 1.1f}) {
        Part(e, PrimitiveShape::Cube, "Leg", b->transform, {x, 0, -0.2f}, {0.15f, 0.3f, 0.3f},
             white);
    }
    return b;
}

GameObject* BuildHighBarrier(engine::Engine& e) {
    // Placed turned (0, 0, 180) and scaled (0.9, 1.2, 1): local -y is up. The bar leaves room
    // to slide under it but not to run under it upright.
    GameObject* b = Template(e, "HighBarrier", "Obstacle", 0);
    // Once placed, the box spans 0.6 to about 1.3 above the pivot (0.5 and 1.08 times 1.2) and is
    // 2.6 wide (2.89 times 0.9). Measured from the posts' feet that is 1.47 to 2.17, which stops
    // the runner's 1.8 tall capsule but not a slide. The visible bar has the same numbers; keep
    // them equal.
    Box(*b, {0, -0.79f, 0}, {2.89f, 0.58f, 0.3f}, false);
    auto yellow = Mat("BarYellow", {1, 0.75f, 0.1f, 1}, false);
    auto dark = Mat("BarDark", {0.15f, 0.15f, 0.18f, 1}, false);
    Part(e, PrimitiveShape::Cube, "Bar", b->transform, {0, -0.79f, 0}, {2.89f, 0.58f, 0.3f},
         yellow);
    for (float x : {-1.35f, 1.35f}) {
        Part(e, PrimitiveShape::Cube, "Post", b->transform, {x, -0.05f, 0}, {0.1f, 1.55f, 0.1f},
             dark);
    }
    return b;
}

GameObject* BuildTrain(engine::Engine& e) {
    // Placed turned (0, 180, 0): its local +z (the cab) faces the runner.
    GameObject* t = Template(e, "Train", "Obstacle", 0);
    // Runs from the ground to the body's top at 1.6, closing the 0.2 gap under the body too. It
    // sits on the root, so the carriage's bobbing does not move it.
    Box(*t, {0, 0.8f, 0}, {2.6f, 1.6f, 12}, false);
    auto body = Mat("TrainBody", {0.15f, 0.45f, 0.3f, 1}, false);
    auto stripe = Mat("TrainStripe", {0.95f, 0.8f, 0.2f, 1}, false);
    auto glass = Mat("TrainGlass", {0.55f, 0.8f, 0.95f, 1}, false);
    auto wheel = Mat("TrainWheel", {0.1f, 0.1f, 0.12f, 1}, false);
    // The visible parts hang on this pivot so that the animation can move them together, apart
    // from the root that the game places.
    GameObject* carriage = Pivot(e, "Carriage", t->transform, {0, 0, 0});
    Part(e, PrimitiveShape::Cube, "Body", carriage->transform, {0, 0.9f, 0}, {2.6f, 1.4f, 12},
         body);
    Part(e, PrimitiveShape::Cube, "Stripe", carriage->transform, {0, 0.7f, 0},
         {2.62f, 0.2f, 12.02f}, stripe);
    Part(e, PrimitiveShape::Cube, "Windscreen", carriage->transform, {0, 1.25f, 6.0f},
         {2.2f, 0.5f, 0.05f}, glass);
    for (float z : {-4.5f, -1.5f, 1.5f, 4.5f}) {
        for (float x : {-1.0f, 1.0f}) {
            NoShadow(Part(e, PrimitiveShape::Cylinder, "Wheel", carriage->transform, {x, 0.2f, z},
                          {0.4f, 0.1f, 0.4f}, wheel, {0, 0, 90}));
        }
    }
    // The controller starts idle and changes to "Run" on "StartRun"; no transition leads back.
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "TrainController";
    controller->AddState("Idle1", 1, true);
    auto& run = controller->AddState("Run", 0.3f, true);
    // The track finds the pivot by its name, so "Carriage" must match the one above. Only the y
    // curve has keys: up 0.04 at 0.15 and back to 0 at 0.3, the state's full length, so the loop
    // has no jump.
    run.AddTrack("Carriage", engine::PoseTrack::Property::LocalPosition, engine::Curve(),
                 engine::Curve({{0, 0, 0, 0}, {0.15f, 0.04f, 0, 0}, {0.3f, 0, 0, 0}}),
                 engine::Curve());
    controller->defaultState = "Idle1";
    controller->AddTransition("Idle1", "Run", "StartRun", 0.1f);
    t->Add<engine::Animator>(controller);
    return t;
}

GameObject* BuildTamselBlock(engine::Engine& e) {
    GameObject* b = Template(e, "TamselBlock", "TamselBlock", LAYER_PICKUP);
    // Larger than the 0.9 crate, so a near miss still counts as a touch.
    Box(*b, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, true);
    auto cyan = Mat("TamselCyan", {0.2f, 0.85f, 0.95f, 1}, false);
    auto white = Mat("TamselWhite", {1, 1, 1, 1}, false);
    Part(e, PrimitiveShape::Cube, "Crate", b->transform, {0, 0, 0}, {0.9f, 0.9f, 0.9f}, cyan);
    Part(e, PrimitiveShape::Cube, "Wings", b->transform, {0, 0.1f, 0}, {1.6f, 0.12f, 0.4f}, white);
    return b;
}

GameObject* BuildKickBlock(engine::Engine& e) {
    GameObject* b = Template(e, "KickBlock", "KickBlock", LAYER_PICKUP);
    Box(*b, {0, 0, 0}, {1.2f, 1.2f, 1.2f}, true);
    auto orange = Mat("KickOrange", {1, 0.5f, 0.1f, 1}, false);
    auto dark = Mat("KickDark", {0.3f, 0.15f, 0.05f, 1}, false);
    Part(e, PrimitiveShape::Cube, "Box", b->transform, {0, 0, 0}, {0.8f, 0.8f, 0.8f}, orange);
    // The boot reaches z 0.45 while the box ends at 0.4, so it stands out 0.05 from the front.
    Part(e, PrimitiveShape::Cube, "Boot", b->transform, {0, 0.05f, 0.3f}, {0.3f, 0.45f, 0.3f},
         dark);
    return b;
}

GameObject* BuildStoneItem(engine::Engine& e) {
    GameObject* s = Template(e, "StoneItem", "Stone", LAYER_PICKUP);
    Box(*s, {0, 0, 0}, {0.9f, 0.9f, 0.9f}, true);
    Part(e, PrimitiveShape::Sphere, "Gem", s->transform, {0, 0, 0}, {0.6f, 0.75f, 0.6f},
         Mat("StoneBlue", {0.45f, 0.55f, 1, 1}, false), {0, 45, 0});
    // Set off centre so that it pokes out of the gem on the local -z side.
    NoShadow(Part(e, PrimitiveShape::Sphere, "Glint", s->transform, {0.12f, 0.15f, -0.2f},
                  {0.2f, 0.2f, 0.2f}, Mat("StoneGlint", {0.9f, 0.95f, 1, 1}, false)));
    return s;
}

// Everything hangs below the root, so the vine is placed by its top. It gets no collider, tag or
// layer here.
GameObject* BuildVine(engine::Engine& e) {
    GameObject* v = e.assets.CreateTemplate("Vine");
    auto green = Mat("VineGreen", {0.2f, 0.6f, 0.2f, 1}, false);
    auto leaf = Mat("Leaf", {0.35f, 0.8f, 0.3f, 1}, false);
    Part(e, PrimitiveShape::Cylinder, "Rope", v->transform, {0, -1.2f, 0}, {0.08f, 1.2f, 0.08f},
         green);
    for (float y : {-0.6f, -1.4f, -2.2f}) {
        Part(e, PrimitiveShape::Sphere, "Leaf", v->transform, {0.1f, y, 0}, {0.3f, 0.12f, 0.2f},
             leaf);
    }
    return v;
}

// A runner falls to its death 10 below the road, moving on at its speed, so it ends up
// under the next tile: the pit reaches that far under it, and its floor lies deeper still.
constexpr float PIT_DEPTH = 22;
constexpr float PIT_OVERHANG = 16;
constexpr float PIT_HALF_WIDTH = 35;  // the verge's
constexpr float PIT_TOP = -0.02f;     // the verge's top face
constexpr float PIT_WALL = 0.5f;

// Only to be seen: no collider, so the fall and its death stay as they are.
GameObject* BuildCliffPit(engine::Engine& e) {
    GameObject* pit = e.assets.CreateTemplate("CliffPit");
    pit->SetLayer(LAYER_GROUND);
    const float length = CLIFF_GAP_LENGTH + PIT_OVERHANG;
    const float wallHeight = PIT_TOP + PIT_DEPTH;
    const float wallY = PIT_TOP - wallHeight / 2;
    auto rock = Mat("PitRock", {0.3f, 0.26f, 0.22f, 1}, false);
    for (float x : {-PIT_HALF_WIDTH, PIT_HALF_WIDTH}) {
        Part(e, PrimitiveShape::Cube, "SideWall", pit->transform, {x, wallY, length / 2},
             {PIT_WALL, wallHeight, length}, rock);
    }
    for (float z : {0.0f, length}) {
        Part(e, PrimitiveShape::Cube, "EndWall", pit->transform, {0, wallY, z},
             {2 * PIT_HALF_WIDTH, wallHeight, PIT_WALL}, rock);
    }
    Part(e, PrimitiveShape::Cube, "Floor", pit->transform, {0, -PIT_DEPTH, length / 2},
         {2 * PIT_HALF_WIDTH, PIT_WALL, length}, Mat("PitFloor", {0.07f, 0.07f, 0.09f, 1}, false));
    for (engine::Transform* part : pit->transform.Children()) NoShadow(&part->Owner());
    return pit;
}

// The scenery places a house 0.5 above the road, where the verge's grass lies 0.52 below:
// the house is built that far down from its pivot, on a foundation deep enough that a house
// scaled down to 0.7 still meets the grass.
constexpr float HOUSE_BASE_Y = -0.52f;
constexpr float FOUNDATION_DEPTH = 0.5f;

GameObject* BuildHouse(engine::Engine& e, int index, Vec3 size, engine::Color roof) {
    // The front is the local +z face; the walls take the scenery's tint, the roof does not.
    GameObject* h = e.assets.CreateTemplate("House" + std::to_string(index));
    auto* walls = h->Add<engine::MeshRenderer>();
    walls->mesh = BoxMesh("HouseWalls", {-size.x / 2, HOUSE_BASE_Y, -size.z / 2}, size);
    walls->sharedMaterials = {Mat("Walls", {0.9f, 0.9f, 0.9f, 1})};
    Part(e, PrimitiveShape::Cube, "Foundation", h->transform,
         {0, HOUSE_BASE_Y - FOUNDATION_DEPTH / 2, 0},
         {size.x + 0.2f, FOUNDATION_DEPTH, size.z + 0.2f},
         Mat("Foundation", {0.45f, 0.43f, 0.4f, 1}, false));
    Part(e, PrimitiveShape::Cube, "Roof", h->transform, {0, HOUSE_BASE_Y + size.y + 0.4f, 0},
         {size.x + 0.6f, 0.8f, size.z + 0.6f}, Mat("Roof", roof, false));
    Part(e, PrimitiveShape::Cube, "Door", h->transform,
         {0, HOUSE_BASE_Y + 0.9f, size.z / 2 + 0.01f}, {1.0f, 1.8f, 0.05f},
         Mat("Door", {0.4f, 0.25f, 0.15f, 1}, false));
    auto glass = Mat("Window", {0.6f, 0.8f, 0.95f, 1}, false);
    // Windows sit a quarter of the width either side of the door. Their centre is 0.01 beyond the
    // wall and they are 0.05 thick, so 0.035 shows in front.
    for (float x : {-size.x / 4, size.x / 4}) {
        Part(e, PrimitiveShape::Cube, "Window", h->transform,
             {x, HOUSE_BASE_Y + size.y * 0.65f, size.z / 2 + 0.01f}, {1.0f, 0.9f, 0.05f}, glass);
    }
    return h;
}

// The material's main colour is the top of the sky; the horizon is a separate property, whose name
// must stay as the sky drawing expects it.
std::shared_ptr<engine::Material> Sky(const char* name, engine::Color top, engine::Color horizon) {
    auto sky = Mat(name, top, false);
    sky->SetColor("_HorizonColor", horizon);
    return sky;
}

}  // namespace

const TrackTemplates& GetTrackTemplates(engine::Engine& e) {
    if (auto kept = e.assets.Get<TrackTemplates>("TrackTemplates")) return *kept;
    auto made = std::make_shared<TrackTemplates>();
    TrackTemplates& t = *made;
    t.ground = BuildGround(e);
    t.coin = BuildCoin(e);
    t.lowBarrier = BuildLowBarrier(e);
    t.highBarrier = BuildHighBarrier(e);
    t.train = BuildTrain(e);
    t.tamselBlock = BuildTamselBlock(e);
    t.kickBlock = BuildKickBlock(e);
    t.stoneItem = BuildStoneItem(e);
    t.vine = BuildVine(e);
    t.cliffPit = BuildCliffPit(e);
    t.houses = {BuildHouse(e, 0, {6, 5, 6}, {0.6f, 0.2f, 0.15f, 1}),
                BuildHouse(e, 1, {8, 4, 5}, {0.2f, 0.3f, 0.5f, 1}),
                BuildHouse(e, 2, {5, 8, 5}, {0.3f, 0.3f, 0.3f, 1})};
    t.floors = {Mat("FloorCity", {0.35f, 0.36f, 0.4f, 1}),
                Mat("FloorMeadow", {0.4f, 0.55f, 0.3f, 1}),
                Mat("FloorDesert", {0.8f, 0.7f, 0.5f, 1})};
    t.skies = {Sky("SkyDay", {0.35f, 0.6f, 0.95f, 1}, {0.85f, 0.92f, 1, 1}),
               Sky("SkyDusk", {0.35f, 0.25f, 0.55f, 1}, {1, 0.6f, 0.4f, 1}),
               Sky("SkyNight", {0.05f, 0.07f, 0.2f, 1}, {0.2f, 0.25f, 0.45f, 1})};
    e.assets.Add("TrackTemplates", made);
    return t;
}

// Made in the scene rather than the asset store, so each run needs its own.
GameObject* BuildTamselVehicle(engine::Engine& e) {
    GameObject* vehicle = e.CreateObject("TamselVehicle");
    // Shown at the base orientation (90, 0, 90): local x runs along the track, local y
    // across it and local z points down.
    auto board = Mat("Hoverboard", {0.2f, 0.85f, 0.95f, 1}, false);
    Part(e, PrimitiveShape::Cube, "Board", vehicle->transform, {0, 0, 0.05f}, {1.4f, 1.0f, 0.15f},
         board);
    // Local z points down, so the negative z puts the fin above the board, rising 0.3 over the
    // pivot.
    Part(e, PrimitiveShape::Cube, "Fin", vehicle->transform, {-0.6f, 0, -0.15f},
         {0.3f, 0.08f, 0.3f}, Mat("Fin", {1, 1, 1, 1}, false));
    vehicle->SetActive(false);
    return vehicle;
}

}  // namespace scenes
