/*
 * Creates the leaderboard's manager and popup once, and reuses them on later home loads. The popup
 * is a child of the manager's object and has its own canvas, so it survives with the manager when
 * the home canvas is gone. The manager's static `Instance` decides the path: empty means build
 * everything, set means reopen the existing popup and send the stored best score. Both paths
 * return the same three pointers with the popup active. The redeem manager is made anew on each
 * call.
 */
#include "game/scenes/LeaderboardUi.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/LeaderboardManager.h"
#include "game/Interaction/RedeemManager.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/scenes/TextField.h"
#include "game/scenes/Widgets.h"

namespace scenes {

namespace {

constexpr int POPUP_SORT_ORDER = 10;  // above the home canvas
constexpr float ROW_HEIGHT = 56;
const engine::Color EMPTY_ROW{0.5f, 0.5f, 0.5f, 1};

// Anchor and pivot are the row's left middle, so `x` is the text's left edge. In a row 440 wide,
// rank takes 10 to 80, name 90 to 320 and score 320 to 430.
engine::Label* RowText(engine::Engine& e, const char* name, engine::Transform& row, float x,
                       float width, std::string text, engine::TextAlign align) {
    engine::GameObject* go =
        engine::UiObject(e, name, row, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, ROW_HEIGHT});
    return engine::AddText(*go, std::move(text), 30, align);
}

// The player's name: an edit that ends stores it, and the field then shows what is stored
// (the trimmed, cut name, or the old one after a blank edit).
engine::InputField* NameField(engine::Engine& e, engine::Transform& panel, LeaderboardManager& m) {
    const TextFieldLook look{.frame = {1, 1, 1, 0.15f},
                             .focusedFrame = {1, 0.85f, 0.3f, 0.4f},
                             .text = {1, 1, 1, 1},
                             .fontSize = 32};
    engine::InputField* field = AddTextField(
        e, "NameInput", panel,
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 100}, .size = {360, 56}}, look,
        "输入名字", 12);
    field->SetText(m.PlayerName());
    // The listeners hold references that test false once their target is gone, so an event
    // arriving after that does nothing instead of using a dead pointer.
    engine::Ref<engine::InputField> ref(field);
    engine::Ref<LeaderboardManager> manager(&m);
    field->onEndEdit.AddSceneListener([manager, ref](const std::string& text) {
        if (!manager) return;
        manager->SetPlayerName(text);
        if (ref) ref->SetText(manager->PlayerName());
    });
    // The event object has to be made before a listener can be added to it. This second listener
    // updates the field when the name changes by a route other than an edit here.
    m.OnNameChanged.emplace();
    m.OnNameChanged->AddSceneListener([ref](const std::string& name) {
        if (ref) ref->SetText(name);
    });
    return field;
}

LeaderboardUi BuildFirst(engine::Engine& e) {
    // The root must own the popup: parented anywhere else, it would not be carried along when the
    // manager's object survives a scene load.
    engine::GameObject* root = e.CreateObject("LeaderboardManager");
    auto* manager = root->Add<LeaderboardManager>();

    engine::GameObject* popup = e.CreateObject("LeaderboardPopup", &root->transform);
    popup->SetLayer(engine::UI_LAYER);
    popup->Add<engine::Canvas>()->sortOrder = POPUP_SORT_ORDER;
    popup->Add<engine::UiRect>()->Stretch();
    popup->Add<engine::Image>()->color = {0, 0, 0, 0.55f};

    engine::GameObject* panel =
        &AddPanel(e, "Panel", popup->transform, {.size = {480, 820}}, {0.12f, 0.14f, 0.2f, 1})
             ->Owner();
    engine::AddText(
        *engine::UiObject(e, "Title", panel->transform, {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 70}),
        "排行榜", 44);

    // Labels count from 1 and the manager's arrays from 0: i = 0 makes "Row1" with rank "1." in
    // slot 0. With ten rows the last one starts 100 + 9 * 56 = 604 below the panel's top and ends
    // at 660. The name field begins at 820 - 156 = 664, so another row would overlap it.
    for (int i = 0; i < LeaderboardManager::ROW_COUNT; ++i) {
        const std::string name = "Row" + std::to_string(i + 1);
        engine::GameObject* row =
            engine::UiObject(e, name.c_str(), panel->transform, {0.5f, 1}, {0.5f, 1},
                             {0, -100 - ROW_HEIGHT * static_cast<float>(i)}, {440, ROW_HEIGHT});
        engine::Label* rank = RowText(e, "Rank", row->transform, 10, 70,
                                      std::to_string(i + 1) + ".", engine::TextAlign::MiddleLeft);
        // Grey, "---" and "-" are the look of a row without an entry.
        rank->color = EMPTY_ROW;
        manager->rankTexts[static_cast<size_t>(i)] = rank;
        manager->nameTexts[static_cast<size_t>(i)] =
            RowText(e, "Name", row->transform, 90, 230, "---", engine::TextAlign::MiddleLeft);
        manager->scoreTexts[static_cast<size_t>(i)] =
            RowText(e, "Score", row->transform, 320, 110, "-", engine::TextAlign::MiddleRight);
    }
    manager->nameInputField = NameField(e, panel->transform, *manager);

    engine::Button* closeButton =
        AddButton(e, "LBClose", panel->transform,
                  {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 24}, .size = {200, 70}},
                  "关闭", {0.85f, 0.3f, 0.25f, 1}, 36);
    return {manager, popup, closeButton};
}

}  // namespace

LeaderboardUi BuildLeaderboardUi(engine::Engine& e) {
    // Read before the new copy is created, so that this pointer is certain to mean the first
    // load's manager.
    LeaderboardManager* survivor = LeaderboardManager::Instance.Get();
    if (!survivor) return BuildFirst(e);

    // The copy this load brings removes its own object at creation; the rows stay the first
    // load's, so it needs none of its own.
    e.CreateObject("LeaderboardManager")->Add<LeaderboardManager>();
    // Each lookup may come back null, and the result then carries a null popup or close button;
    // callers have to allow for that on later loads.
    engine::Transform* popupTransform = survivor->Owner().transform.Find("LeaderboardPopup");
    engine::GameObject* popup = popupTransform ? &popupTransform->Owner() : nullptr;
    engine::Button* closeButton = nullptr;
    if (popup) {
        popup->SetActive(true);  // found by name at the menu's first frame, which closes it
        if (engine::Transform* close = popup->transform.Find("Panel/LBClose")) {
            closeButton = close->Owner().Get<engine::Button>();
        }
    }
    // Back from a run: the board keeps each player's best, so sending it again is harmless.
    const int best = HighScoreManager::Get();
    // A best of 0 means there is no score worth sending, and a manager that is not ready is
    // skipped; the next home load tries again.
    if (survivor->IsReady() && best > 0) survivor->SubmitScore(best);
    return {survivor, popup, closeButton};
}

// Unlike the leaderboard there is no survivor check, so every home load gets its own object.
void BuildRedeemManager(engine::Engine& e) {
    e.CreateObject("RedeemManager")->Add<RedeemManager>();
}

LeaderboardUi BuildOnlineServices(engine::Engine& e) {
    LeaderboardUi ui = BuildLeaderboardUi(e);
    BuildRedeemManager(e);
    return ui;
}

}  // namespace scenes
