// RedeemManager: the floating answer messages and the hand-over to the home screen.
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/InteractionController.h"
#include "game/Interaction/RedeemManager.h"

namespace {

constexpr float START_Y = -80;
constexpr float END_Y = 60;
constexpr float RISE_SECONDS = 1.4f;
// The delay and the fade add up to 1.4 seconds, the length of the rise, so the text turns fully
// transparent just as the rise ends and the object is destroyed. Change the three values together:
// a shorter rise would cut the fade off.
constexpr float FADE_DELAY = 0.6f;
constexpr float FADE_SECONDS = 0.8f;

}  // namespace

// Without a canvas the message is dropped silently. The tweens run on after this returns, and each
// call builds its own object, so several messages can be on screen at once.
void RedeemManager::Float(const std::string& msg, engine::Color color) {
    engine::Engine& e = GetEngine();
    engine::Canvas* canvas = e.FindFirst<engine::Canvas>();
    if (!canvas) return;
    engine::GameObject* go = e.CreateObject("FloatMsg", &canvas->Xform());
    go->SetLayer(engine::UI_LAYER);
    auto* rect = go->Add<engine::UiRect>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->anchoredPosition = {0, START_Y};
    rect->sizeDelta = {400, 50};
    auto* label = go->Add<engine::Label>();
    label->SetText(msg);
    label->fontSize = 36;
    // The caller's alpha is ignored: the text starts opaque and the fade takes it down from there.
    label->color = {color.r, color.g, color.b, 1};
    label->alignment = engine::TextAlign::MiddleCenter;
    label->font = HomeUiFont();

    // The lambdas outlive this call, so they hold Ref handles instead of raw pointers and test
    // them on each step, in case the message is destroyed early.
    engine::Ref<engine::Label> text(label);
    engine::Ref<engine::UiRect> moving(rect);
    engine::Tweens::Float(
        label->Token(), [text] { return text ? text->color.a : 0.0f; },
        [text](float a) {
            if (text) text->color.a = a;
        },
        0, FADE_SECONDS)
        .SetDelay(FADE_DELAY)
        .SetEase(engine::Ease::InQuad);
    engine::Ref<engine::GameObject> message(go);
    engine::Tweens::Float(
        rect->Token(), [moving] { return moving ? moving->anchoredPosition.y : END_Y; },
        [moving](float y) {
            if (moving) moving->anchoredPosition.y = y;
        },
        END_Y, RISE_SECONDS)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([message] {
            if (engine::GameObject* m = message.Get()) m->GetEngine().Destroy(m);
        });
}

void RedeemManager::RefreshHomeUi() {
    if (auto* home = GetEngine().FindFirst<InteractionController>()) home->RefreshUI();
}

std::string RedeemManager::HomeUiFont() const {
    if (auto* home = GetEngine().FindFirst<InteractionController>()) return home->uiFont;
    return {};  // the label's own default: the text system's default font
}
