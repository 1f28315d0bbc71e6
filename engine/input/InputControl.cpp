/*
 * Turns a binding's control path into an InputControl by text matching alone, with no device state
 * involved. FromPath picks the device by its prefix, then looks the rest of the path up in that
 * device's table; the tap control is matched as one whole path. Every comparison goes through
 * SameText, so prefixes and names ignore case alike.
 */
#include "engine/input/InputControl.h"

#include <array>
#include <utility>

namespace engine {

namespace {

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters fold, by adding 32 ('A' is 65, 'a' is 97), so the result does not
        // depend on the locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A key missing here cannot be bound by path, even if scripts can name it: "<Keyboard>/left" gives
// nullopt.
constexpr std::array<std::pair<std::string_view, Key>, 7> KEY_CONTROLS{{{"w", Key::W},
                                                                        {"a", Key::A},
                                                                        {"s", Key::S},
                                                                        {"d", Key::D},
                                                                        {"escape", Key::Escape},
                                                                        {"space", Key::Space},
                                                                        {"enter", Key::Enter}}};

constexpr std::array<std::pair<std::string_view, MouseButton>, 3> BUTTON_CONTROLS{
    {{"leftButton", MouseButton::Left},
     {"rightButton", MouseButton::Right},
     {"middleButton", MouseButton::Middle}}};

constexpr std::string_view KEYBOARD = "<Keyboard>/";
constexpr std::string_view MOUSE = "<Mouse>/";
constexpr std::string_view PRIMARY_TAP = "<Touchscreen>/primaryTouch/tap";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<InputControl> InputControl::FromPath(std::string_view path) {
    // Fields the kind does not use keep their defaults, so two spellings of one control compare
    // equal.
    InputControl control;
    if (StartsWith(path, KEYBOARD)) {
        // "<keyboard>/W" loses its 11 prefix characters and leaves "W", which matches "w"; an
        // empty or unknown name falls through to nullopt.
        std::string_view name = path.substr(KEYBOARD.size());
        for (const auto& [keyName, key] : KEY_CONTROLS) {
            if (SameText(name, keyName)) {
                control.kind = InputControlKind::Key;
                control.key = key;
                return control;
            }
        }
    } else if (StartsWith(path, MOUSE)) {
        std::string_view name = path.substr(MOUSE.size());
        for (const auto& [buttonName, button] : BUTTON_CONTROLS) {
            if (SameText(name, buttonName)) {
                control.kind = InputControlKind::MouseButton;
                control.button = button;
                return control;
            }
        }
    } else if (SameText(path, PRIMARY_TAP)) {
        control.kind = InputControlKind::Tap;
        return control;
    }
    return std::nullopt;
}

}  // namespace engine
