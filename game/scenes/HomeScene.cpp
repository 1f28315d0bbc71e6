/*
 * Assembles the home scene in one pass: lighting, camera and stage, the character carousel, music,
 * then the canvas with its hint, menu, shop and sound toggle. The builders only create objects and
 * set fields; the components added here do the work once the scene runs. Menu and shop are built
 * first as plain structs of pointers, which are then copied into the interaction controller. The
 * online services come last, and the controller reaches their popup by name instead of through a
 * pointer.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/BGMToggle.h"
#include "game/Interaction/CharacterSwitcher.h"
#include "game/Interaction/InteractionController.h"
#include "game/scenes/CharacterRoster.h"
#include "game/scenes/HomeMenu.h"
#include "game/scenes/HomeShop.h"
#include "game/scenes/LeaderboardUi.h"
#include "game/scenes/Look.h"
#include "game/scenes/PlayerActions.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/Sounds.h"
#include "game/scenes/Widgets.h"

using engine::GameObject;

namespace scenes {

namespace {

constexpr const char* UI_FONT = "UIFont";

// Needs at least one roster row, because template 0 is instantiated without a test.
void BuildStage(engine::Engine& e) {
    GameObject* camera = e.CreateObject("Main Camera");
    camera->SetTag(engine::Camera::MAIN_TAG);
    camera->transform.SetPosition({0, 1.2f, -5.5f});
    camera->transform.SetEuler({4, 0, 0});
    auto* lens = camera->Add<engine::Camera>();
    lens->fieldOfView = 50;
    lens->background = {0.45f, 0.68f, 0.92f, 1};

    // Taking the cube as 1 unit tall and the cylinder as 2 before scaling, the grass top is at
    // -0.11 + 0.05 = -0.06 and the pedestal spans -0.08 to 0. The pedestal is thus sunk 0.02 into
    // the grass, and no gap shows under it.
    GameObject* stage = e.CreateObject("Stage");
    // The character's shadow falls on these. The carousel stands its models with their feet at
    // y 0, so that is the pedestal's top, and the grass lies a step below it.
    for (GameObject* land :
         {Part(e, engine::PrimitiveShape::Cube, "Ground", stage->transform, {0, -0.11f, 4},
               {40, 0.1f, 30}, Mat("HomeGround", {0.45f, 0.75f, 0.4f, 1})),
          Part(e, engine::PrimitiveShape::Cylinder, "Pedestal", stage->transform, {0, -0.04f, 0},
               {2.2f, 0.04f, 2.2f}, Mat("HomePedestal", {0.95f, 0.92f, 0.85f, 1}))}) {
        land->Get<engine::MeshRenderer>()->receiveShadows = true;
    }

    // The placeholder the carousel replaces or adopts.
    GameObject* lumeko = e.Instantiate(*CharacterTemplates(e, CharacterUse::Home)[0], {0, 0, 0},
                                       CharacterSwitcher::DEFAULT_ROT);
    lumeko->SetName("Lumeko");
}

CharacterSwitcher* BuildCarousel(engine::Engine& e) {
    auto* carousel = e.CreateObject("CharacterSwitcher")->Add<CharacterSwitcher>();
    const auto& templates = CharacterTemplates(e, CharacterUse::Home);
    const auto& names = RosterNames();
    // Names and templates are parallel lists, and the row index doubles as the skin value: row 0
    // becomes Lumeko, row 1 Olvanet. Reordering the roster would therefore tie models to the wrong
    // skin. A row from 2 on gets a value with no enumerator, which the enum can still hold.
    for (size_t i = 0; i < templates.size(); ++i) {
        carousel->characters.push_back(
            {names[i], templates[i], static_cast<ShopManager::Skin>(static_cast<int>(i))});
    }
    const CharacterVoices voices = HomeVoices();
    carousel->crying = voices.crying;
    carousel->hey = voices.hey;
    carousel->kick = voices.kick;
    carousel->roar = voices.roar;
    carousel->smile = voices.smile;
    return carousel;
}

// Anchored to the bottom centre, 40 units above the canvas edge, so it keeps its place when the
// canvas changes size.
void BuildHints(engine::Engine& e, engine::Transform& canvas) {
    engine::Label* hint = engine::AddText(
        *engine::UiObject(e, "Hint", canvas, {0.5f, 0}, {0.5f, 0}, {0, 40}, {520, 90}),
        "左右滑动切换角色 · 点点看\n向下滑动或滚动滚轮打开菜单", 26);
    hint->color = {1, 1, 1, 0.85f};
}

void BuildSoundToggle(engine::Engine& e, engine::Transform& canvas) {
    engine::Button* button = AddButton(
        e, "BGMButton", canvas, {{1, 1}, {1, 1}, {-16, -16}, {96, 56}}, "音乐", {0, 1, 0, 1}, 26);
    // The caption is a child label made by AddButton, so it is reached through the button's
    // object; the dark colour keeps it readable on the green.
    button->Owner().GetInChildren<engine::Label>()->color = {0.1f, 0.15f, 0.25f, 1};
    button->Owner().Add<BGMToggle>();
}

// Copies pointers only, so both structs may go out of scope afterwards. The code field and redeem
// button are left out on purpose: the redeem service wires those. A widget added to either struct
// needs its own line here to reach the controller.
void WireMenu(InteractionController& menu, const HomeMenu& m, const HomeShop& shop) {
    menu.uiPanel = m.panel;
    menu.contentLayout = m.content;
    menu.titleText = m.titleText;
    menu.highScoreText = m.highScoreText;
    menu.stoneCountText = m.stoneCountText;
    menu.difficultyLabel = m.difficultyLabel;
    menu.easyButton = m.easyButton;
    menu.normalButton = m.normalButton;
    menu.hardButton = m.hardButton;
    menu.shopButton = m.shopButton;
    menu.leaderboardButton = m.leaderboardButton;
    menu.startButton = m.startButton;
    menu.shopPanel = shop.panel;
    menu.shopCloseButton = shop.closeButton;
    menu.buyGlacinoButton = shop.buyGlacinoButton;
    menu.buyFizzelButton = shop.buyFizzelButton;
    menu.buyOlvanetButton = shop.buyOlvanetButton;
    menu.glacinoCountText = shop.glacinoCountText;
    menu.glacinoPriceText = shop.glacinoPriceText;
    menu.fizzelCountText = shop.fizzelCountText;
    menu.fizzelPriceText = shop.fizzelPriceText;
    menu.olvanetPriceText = shop.olvanetPriceText;
    menu.shopStatusText = shop.shopStatusText;
}

}  // namespace

void BuildHome(engine::Engine& e) {
    e.Get<engine::RenderSettings>().ambient = {0.5f, 0.5f, 0.55f, 1};
    PlayerActions(e);  // the carousel gives every shown model the "PlayerIA" actions
    BuildStage(e);
    // Before the sound toggle, so the restored model's voice is there to be muted.
    BuildCarousel(e);

    GameObject* music = e.CreateObject("HomeMusic");
    auto* source = music->Add<engine::AudioSource>();
    source->clip = HomeMusic();
    source->loop = true;

    engine::Transform& canvas = engine::MakeCanvas(e)->transform;
    BuildHints(e, canvas);
    const HomeMenu menu = BuildHomeMenu(e, canvas);
    const HomeShop shop = BuildHomeShop(e, canvas);
    BuildSoundToggle(e, canvas);

    // The component exists before its fields are filled, so its wiring can be relied on only after
    // this function has set them, not during its creation.
    auto* controller = e.CreateObject("InteractionController")->Add<InteractionController>();
    WireMenu(*controller, menu, shop);
    // A font already registered under this name is kept; otherwise the default font takes the
    // name. When there is no default font either, the second lookup fails and the controller keeps
    // its own `uiFont` value.
    engine::FontLibrary& fonts = e.Get<engine::FontLibrary>();
    if (!fonts.Find(UI_FONT)) {
        if (auto font = fonts.DefaultFont()) fonts.Register(UI_FONT, font);
    }
    if (fonts.Find(UI_FONT)) controller->uiFont = UI_FONT;
    BuildOnlineServices(e);  // the leaderboard popup the menu finds by name, the redeem field
}

}  // namespace scenes
