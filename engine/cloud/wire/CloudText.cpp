/*
 * Checks, cleans, trims and measures UTF-8 text one code point at a time. Each scan walks forward
 * through Decode, which moves the position on even over ill-formed bytes, so the loops always end.
 * The character tests sort the decoded values, and the public functions combine them.
 * SanitizeForDisplay repairs whatever it is given, while ValidateDisplayName refuses bad encoding
 * and control characters with a reason.
 */
#include "engine/cloud/wire/CloudText.h"

#include <cstdint>

namespace engine::cloud {

namespace {

// Lies above U+10FFFF, so it can't collide with a decoded character, and it is neither space,
// control nor invisible to the tests below.
constexpr char32_t INVALID = 0xFFFFFFFF;

// Decodes one code point at `pos`; returns INVALID (and advances one byte) when ill-formed.
char32_t Decode(std::string_view s, size_t& pos) {
    // Goes through an unsigned byte because char may be signed, which would upset the comparisons
    // and shifts. `pos` must be inside the text on entry.
    const auto byte = [&](size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t b0 = byte(pos);
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return INVALID;
    }
    // Refuses a sequence cut off by the end of the text before its continuation bytes are read.
    if (pos + length > s.size()) {
        ++pos;
        return INVALID;
    }
    for (size_t i = 1; i < length; ++i) {
        const std::uint8_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return INVALID;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values past Unicode's end and surrogates. C0 80 decodes to 0, below
    // the two-byte minimum of 0x80, so a control can't hide in a longer encoding.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return INVALID;
    }
    pos += length;
    return cp;
}

bool IsSpace(char32_t cp) {
    switch (cp) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

// Characters that take no room or turn the text around them: a name made of them looks blank
// on the board, and a right-to-left override reverses what follows it.
bool IsInvisible(char32_t cp) {
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || cp == 0x2060 ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// Valid UTF-8 with ill-formed bytes, controls (when `dropControls`) and invisible characters
// left out.
std::string DropUnshowable(std::string_view text, bool dropControls) {
    std::string kept;
    kept.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const char32_t cp = Decode(text, pos);
        if (cp == INVALID || IsInvisible(cp) || (dropControls && IsControl(cp))) continue;
        // Copies the original bytes, so nothing has to be encoded again.
        kept.append(text.substr(start, pos - start));
    }
    return kept;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        if (Decode(text, pos) == INVALID) return false;
    }
    return true;
}

bool HasControlCharacters(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = Decode(text, pos);
        if (cp != INVALID && IsControl(cp)) return true;
    }
    return false;
}

bool IsInvisibleCharacter(std::string_view character) {
    // True only when the argument is exactly one character: a second one leaves `pos` short of the
    // end.
    size_t pos = 0;
    const char32_t cp = character.empty() ? INVALID : Decode(character, pos);
    return cp != INVALID && pos == character.size() && IsInvisible(cp);
}

// The result is a view into `text`, which must outlive it. Decode only runs forward, so the tail
// is found by remembering where the last non-space ended: " a b " gives begin 1 and end 4, hence
// "a b".
std::string_view TrimWhitespace(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!IsSpace(Decode(text, next))) break;
        begin = next;
    }
    size_t end = begin;  // end of the last non-space character
    for (size_t pos = begin; pos < text.size();) {
        const char32_t cp = Decode(text, pos);
        if (!IsSpace(cp)) end = pos;
    }
    return text.substr(begin, end - begin);
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = Decode(text, pos);
        // INVALID is itself above 0xFFFF, so it is excluded explicitly and an ill-formed byte
        // counts as one unit.
        units += cp != INVALID && cp > 0xFFFF ? 2 : 1;
    }
    return units;
}

std::string_view CutToUtf16Units(std::string_view text, size_t units) {
    size_t used = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t next = pos;
        const char32_t cp = Decode(text, next);
        const size_t width = cp != INVALID && cp > 0xFFFF ? 2 : 1;
        // Stops before a character that doesn't fit whole: with 3 units, "ab" followed by an emoji
        // of 2 units is cut to "ab".
        if (used + width > units) break;
        used += width;
        pos = next;
    }
    return text.substr(0, pos);
}

std::string SanitizeForDisplay(std::string_view text, size_t units) {
    // Controls go before the trim, so a line break inside the text vanishes and joins its
    // neighbours: "a\nb" becomes "ab". Trimming before the cut keeps leading spaces from using up
    // units.
    const std::string clean = DropUnshowable(text, true);
    return std::string(CutToUtf16Units(TrimWhitespace(clean), units));
}

bool ValidateDisplayName(std::string_view raw, std::string& out, std::string& error) {
    if (!IsValidUtf8(raw)) {
        error = "name is not valid UTF-8";
        return false;
    }
    // Tested on the raw text, so a tab or line break at either end is refused rather than trimmed
    // away.
    if (HasControlCharacters(raw)) {
        error = "name contains control characters";
        return false;
    }
    // `trimmed` points into `clean`, which therefore has to stay alive until `out` is assigned.
    const std::string clean = DropUnshowable(raw, false);
    const std::string_view trimmed = TrimWhitespace(clean);
    // Separates "no name" from a blank one: "" passes, while a single space or a lone zero-width
    // character is refused.
    if (trimmed.empty() && !raw.empty()) {
        error = "name is blank";
        return false;
    }
    if (Utf16Length(trimmed) > MAX_NAME_UNITS) {
        error = "name is longer than 12 characters";
        return false;
    }
    out.assign(trimmed);
    return true;
}

}  // namespace engine::cloud
