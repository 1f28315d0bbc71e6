/// What counts as typed text: well-formed UTF-8 with no control characters, as a text field
/// takes it and an input script's text line holds it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Non-empty, well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF) and
/// no control characters (U+0000-U+001F, U+007F-U+009F).
bool IsTypedText(std::string_view text);
/// `text` with every ill-formed byte and control character left out; may come back empty.
std::string CleanTypedText(std::string_view text);

}  // namespace engine
