/*
 * Applies the saved sound choice on the first frame, then on each click flips it, saves it and
 * pushes it to the button tint and the scene's audio sources.
 */
#include "game/Interaction/BGMToggle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void BGMToggle::OnFirstFrame() {
    bgImage = Get<engine::Image>();
    // Sound defaults to on, and a stored value other than 1 counts as off.
    isOn = engine::Prefs::GetInt(KEY, 1) == 1;
    UpdateVisuals();
    if (auto* button = Get<engine::Button>()) button->onClick.AddListener([this] { Toggle(); });
}

void BGMToggle::Toggle() {
    isOn = !isOn;
    engine::Prefs::SetInt(KEY, isOn ? 1 : 0);
    engine::Prefs::Save();
    UpdateVisuals();
}

void BGMToggle::UpdateVisuals() {
    if (bgImage) bgImage->color = isOn ? engine::Color{0, 1, 0, 1} : engine::Color{1, 1, 1, 1};
    for (engine::AudioSource* source : GetEngine().FindAll<engine::AudioSource>()) {
        source->SetMute(!isOn);
    }
}
