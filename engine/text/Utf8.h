/// UTF-8 decoding for text from files, prefs and the network, where any byte string may turn up.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Decodes `utf8` to code points. Each ill-formed part (stray continuation byte, overlong
/// form, surrogate, value past U+10FFFF, sequence cut short) becomes one U+FFFD, taking the
/// longest prefix that could still have started a valid sequence.
std::u32string DecodeUtf8(std::string_view utf8);

/// Encodes code points as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::u32string_view codePoints);

}  // namespace engine
