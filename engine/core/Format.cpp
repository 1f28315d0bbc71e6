/*
 * Turns arbitrary bytes into text that stays on one log line. Printable walks the input once,
 * copying printable ASCII directly and asking Utf8Length about bytes from 0x80 up. A nonzero
 * answer copies that whole sequence; zero escapes a single byte.
 */
#include "engine/core/Format.h"

namespace engine {

// Needs i below s.size(), since the lead byte is read before any bounds check; an ASCII lead also
// gives 0.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, min = 0x80, code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, min = 0x800, code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, min = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i + k) & 0x3fu);
    }
    // The minimum rejects overlong forms: e0 80 80 decodes to 0, below 0x800.
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    // For example, c2 85 decodes to 0x85, so Printable writes \xc2\x85.
    if (code < 0xa0) return 0;  // the C1 control characters

    return length;
}

std::string Printable(std::string_view bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const size_t n = Utf8Length(bytes, i)) {
                out.append(bytes.substr(i, n));
                i += n;
                continue;
            }
        }
        out += '\\';
        switch (c) {
            case '\\':
                out += '\\';
                break;
            case '\n':
                out += 'n';
                break;
            case '\t':
                out += 't';
                break;
            case '\r':
                out += 'r';
                break;
            default:
                out += 'x';
                out += HEX[c >> 4];
                out += HEX[c & 0xfu];
        }
        // Advances one byte only, so valid text right after a broken lead byte is still
        // recognised.
        ++i;
    }
    return out;
}

}  // namespace engine
