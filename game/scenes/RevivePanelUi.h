/// The revive panel as a scene part: a dimmed panel with a question, a countdown, a revive
/// and a give-up button, and a full-screen video panel, wired to a RevivePanel. Not in the
/// shipped run scene (that one uses the death overlay); tests and other scenes add it.
#pragma once

namespace engine {
class Button;
class Engine;
class GameObject;
class Label;
class Transform;
class VideoPlayer;
}  // namespace engine

class RevivePanel;

namespace scenes {

struct RevivePanelUi {
    RevivePanel* panel;
    engine::GameObject* panelRoot;
    engine::Button* reviveButton;
    engine::Button* giveUpButton;
    engine::Label* countdownText;
    engine::GameObject* videoPanel;
    /// nullptr when the revive clip cannot be read: the panel then waits 3 s instead.
    engine::VideoPlayer* videoPlayer;
};

/// Builds the part under `canvas` (the object "RevivePanel" holds the component).
RevivePanelUi BuildRevivePanel(engine::Engine& e, engine::Transform& canvas);

}  // namespace scenes
