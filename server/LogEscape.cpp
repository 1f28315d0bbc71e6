/*
 * Copies printable ASCII and well-formed, visible UTF-8 sequences through unchanged, doubles
 * backslashes, and writes whatever is left one byte at a time as a hex escape.
 */
#include "server/LogEscape.h"

#include <cstdint>

#include "engine/cloud/wire/CloudText.h"

namespace cloudserver {

namespace {

// Besides what names drop, the line and paragraph separators: a log viewer may break a line
// at them.
bool IsInvisibleMark(std::string_view sequence) {
    return engine::cloud::IsInvisibleCharacter(sequence) || sequence == "\u2028" ||
           sequence == "\u2029";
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
        // The lead byte alone sets the length, and a stray continuation byte such as 0x80 counts
        // as 1 and is escaped. At the end of the text substr may return fewer bytes, hence the
        // size check.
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
        // Only one byte is used up, so a bad lead byte cannot swallow its neighbour: C3 41 becomes
        // \xc3A.
        ++pos;
    }
    return out;
}

}  // namespace cloudserver
