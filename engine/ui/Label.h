/// A line (or lines) of UTF-8 text drawn in its object's UI rectangle.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/TextAlign.h"

namespace engine {

class Label : public Component {
public:
    /// UTF-8. Prefer SetText: writing the field directly does not bump Version.
    std::string text;
    /// Canvas units.
    float fontSize = 36;
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::MiddleCenter;
    /// Font resource name; empty is the default font.
    std::string font;
    bool raycastTarget = false;

    const std::string& Text() const { return text; }
    /// Bumps Version when the text changes.
    void SetText(std::string value);
    /// Changes with every SetText that changed the text, so a renderer can cache its layout.
    std::uint64_t Version() const { return version; }

private:
    std::uint64_t version = 0;
};

}  // namespace engine
