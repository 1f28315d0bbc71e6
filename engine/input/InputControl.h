/// A device control that an action binding's path names.
///
/// Paths read: "<Keyboard>/" + w, a, s, d, escape, space or enter; "<Mouse>/leftButton",
/// "<Mouse>/rightButton", "<Mouse>/middleButton"; "<Touchscreen>/primaryTouch/tap". Case is
/// ignored.
#pragma once

#include <optional>
#include <string_view>

#include "engine/input/Key.h"
#include "engine/input/MouseButton.h"

namespace engine {

enum class InputControlKind { Key, MouseButton, Tap };

struct InputControl {
    InputControlKind kind = InputControlKind::Key;
    Key key = Key::W;
    MouseButton button = MouseButton::Left;

    /// nullopt for a path naming no control this engine reads.
    static std::optional<InputControl> FromPath(std::string_view path);

    bool operator==(const InputControl&) const = default;
};

}  // namespace engine
