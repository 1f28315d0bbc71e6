/// Code-point counting and cutting for UTF-8 text typed by the player. Malformed bytes never
/// fault: every byte that is not a continuation byte starts a code point.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

size_t CodePointCount(std::string_view text);
/// The first `count` code points of `text` (all of it when shorter).
std::string_view Prefix(std::string_view text, size_t count);
/// Drops the last code point; nothing happens to an empty string.
void PopBack(std::string& text);

}  // namespace engine::utf8
