/// The home screen's sound switch: remembers the choice under "BGM_On", tints its button
/// green while sound is on, and mutes or unmutes every audio source of the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class BGMToggle : public engine::Component {
public:
    static constexpr const char* KEY = "BGM_On";

    void Toggle();
    bool IsOn() const { return isOn; }

protected:
    void OnFirstFrame() override;

private:
    void UpdateVisuals();

    engine::Ref<engine::Image> bgImage;
    bool isOn = true;
};
