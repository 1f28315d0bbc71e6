#include "game/Parkour/SpeedBarUI.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "game/Parkour/PlayerController.h"

void SpeedBarUI::OnFirstFrame() {
    player = GetEngine().FindFirst<PlayerController>();
    // Without a runner the default range of 10 to 20 stays, and OnFrame leaves the display alone.
    if (player) {
        minSpeed = player->baseForwardSpeed;
        maxSpeed = player->maxForwardSpeed;
    }
    if (auto* slider = speedSlider.Get()) {
        slider->minValue = minSpeed;
        slider->maxValue = maxSpeed;
        slider->SetValue(minSpeed);
    }
    if (auto* button = pauseButton.Get()) {
        engine::Ref<SpeedBarUI> self = this;
        button->onClick.AddListener([self] {
            if (self) self->OnPause();
        });
    }
    if (auto* panel = pausePanel.Get()) panel->SetActive(false);
}

void SpeedBarUI::OnFrame() {
    const PlayerController* runner = player.Get();
    if (!runner) return;
    const float speed = runner->currentForwardSpeed;
    if (auto* slider = speedSlider.Get()) slider->SetValue(speed);
    if (auto* fill = speedFill.Get()) {
        // In a range of 10 to 20, speed 15 gives t = 0.5, colour (0.5, 0.75, 0) and a right anchor
        // at half width.
        const float t = engine::InverseLerp(minSpeed, maxSpeed, speed);  // 0 for an empty range
        fill->color = {t, 1 - 0.5f * t, 0, 1};
        if (auto* rect = fill->Get<engine::UiRect>()) rect->anchorMax = {t, 1};
    }
    if (auto* label = speedLabel.Get()) {
        // Ties go to the even number: 12.5 shows as 12 and 13.5 as 14.
        label->SetText(std::to_string(engine::RoundHalfEven(speed)));
    }
}

void SpeedBarUI::OnPause() {
    // While the runner is switched off (the intro, a death) nothing is wired yet that could
    // resume, so a pause then would freeze the run for good; while it is dead the revive offer
    // and its video own the time scale.
    if (player && (!player->Enabled() || player->IsDead())) return;
    engine::GameTime::SetScale(0);
    if (auto* panel = pausePanel.Get()) panel->SetActive(true);
}

void SpeedBarUI::OnDestroyed() {
    // The scale is global, so leaving during a pause would otherwise freeze whatever comes next.
    engine::GameTime::SetScale(1);
}
