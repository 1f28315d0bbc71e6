/*
 * Converts between UTF-8 bytes and code points without ever failing: what cannot be represented
 * comes out as U+FFFD. Decoding classifies the lead byte first, then takes continuation bytes
 * while they are in range, so the validity rules sit in the lead table and not in checks on the
 * finished value. Encoding replaces bad code points before it picks a length.
 */
#include "engine/text/Utf8.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

struct LeadInfo {
    int length;  // 0: the byte cannot start a sequence
    std::uint8_t secondMin;
    std::uint8_t secondMax;
};

// The narrowed range of the second byte is what rules out overlong forms, surrogates and
// values past U+10FFFF without decoding first.
LeadInfo Lead(std::uint8_t b) {
    if (b < 0x80) return {1, 0, 0};
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong forms of
    // ASCII.
    if (b < 0xC2) return {0, 0, 0};
    if (b < 0xE0) return {2, 0x80, 0xBF};
    // A second byte below 0xA0 would encode a value under 0x800, which fits in two bytes.
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    // From 0xA0 on, the second byte would give the surrogates U+D800 to U+DFFF.
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b < 0xF0) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b < 0xF4) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        const LeadInfo lead = Lead(b);
        if (lead.length == 1) {
            out.push_back(b);
            ++i;
            continue;
        }
        if (lead.length == 0) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits, 0x0F for length 3. E2 82 AC goes 0x2, 0x82,
        // 0x20AC.
        char32_t cp = b & (0x7F >> lead.length);
        int taken = 1;
        for (; taken < lead.length && i + taken < utf8.size(); ++taken) {
            const auto c = static_cast<std::uint8_t>(utf8[i + taken]);
            const std::uint8_t min = taken == 1 ? lead.secondMin : 0x80;
            const std::uint8_t max = taken == 1 ? lead.secondMax : 0xBF;
            if (c < min || c > max) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(taken == lead.length ? cp : REPLACEMENT);
        // The byte that broke the sequence is not consumed, so it is decoded afresh: E2 82 41
        // gives U+FFFD and then 'A'. At least the lead is taken, so the loop advances.
        i += static_cast<size_t>(taken);
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) {
        // Must come before the length is chosen, as the replacement itself takes three bytes.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace engine
