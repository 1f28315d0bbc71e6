#include "engine/input/TypedText.h"

#include <cstddef>

#include "engine/core/Format.h"

namespace engine {

namespace {

/// The length of the typed character at `text[at]`, or 0 for an ill-formed byte or a control
/// character.
size_t CharacterAt(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return c >= 0x20 && c != 0x7f ? 1 : 0;
    return Utf8Length(text, at);
}

}  // namespace

bool IsTypedText(std::string_view text) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size();) {
        const size_t length = CharacterAt(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string CleanTypedText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = CharacterAt(text, i);
        if (length > 0) out.append(text.substr(i, length));
        i += length > 0 ? length : 1;
    }
    return out;
}

}  // namespace engine
