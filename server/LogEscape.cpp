#include "server/LogEscape.h"

#include <cstdint>

#include "engine/cloud/wire/CloudText.h"

namespace cloudserver {

namespace {

// Three-byte characters that print nothing yet move or break what follows: zero-width marks
// (U+200B-U+200F), line and paragraph separators and embedding controls (U+2028-U+202E) and
// the isolates (U+2066-U+2069).
bool IsInvisibleMark(std::string_view sequence) {
    if (sequence.size() != 3 || sequence[0] != '\xE2') return false;
    const auto third = static_cast<std::uint8_t>(sequence[2]);
    if (sequence[1] == '\x80')
        return (third >= 0x8B && third <= 0x8F) || (third >= 0xA8 && third <= 0xAE);
    return sequence[1] == '\x81' && third >= 0xA6 && third <= 0xA9;
}

}  // namespace

std::string EscapeForLog(std::string_view text) {
    static const char* HEX = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[pos]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (byte == '\\') out.push_back('\\');
            out.push_back(static_cast<char>(byte));
            ++pos;
            continue;
        }
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        const std::string_view sequence = text.substr(pos, length);
        if (length > 1 && sequence.size() == length && engine::cloud::IsValidUtf8(sequence) &&
            !engine::cloud::HasControlCharacters(sequence) && !IsInvisibleMark(sequence)) {
            out.append(sequence);
            pos += length;
            continue;
        }
        out += "\\x";
        out.push_back(HEX[byte >> 4]);
        out.push_back(HEX[byte & 0xF]);
        ++pos;
    }
    return out;
}

}  // namespace cloudserver
