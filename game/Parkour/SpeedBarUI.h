/// The run's speed display (a bar tinted from green to orange, and the speed as a number) and
/// its pause button, which freezes the game through the time scale.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Label;
class Slider;
}  // namespace engine
class PlayerController;

class SpeedBarUI : public engine::Component {
public:
    // UI 引用
    engine::Ref<engine::Slider> speedSlider;
    /// Tinted and sized by code; its rectangle's anchor minimum is left to the scene.
    engine::Ref<engine::Image> speedFill;
    engine::Ref<engine::Label> speedLabel;
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::GameObject> pausePanel;

    float MinSpeed() const { return minSpeed; }
    float MaxSpeed() const { return maxSpeed; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    friend struct SpeedBarUIProbe;

    void OnPause();

    engine::Ref<PlayerController> player;
    float minSpeed = 10;
    float maxSpeed = 20;
};
