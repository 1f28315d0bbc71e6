/*
 * Splits a request target at its first '?', decodes the path, then walks the '&'-separated pairs
 * for the limit. Splitting comes before decoding, so an escaped %26 stays inside its value.
 */
#include "server/RequestTarget.h"

namespace cloudserver {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `plusIsSpace` for query values, where a form encodes a space as '+'.
std::string Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must be there, so a trailing "%4" is copied as sent. The output is not
        // scanned again: "%2541" becomes "%41", not "A".
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

}  // namespace

RequestTarget ParseRequestTarget(std::string_view target) {
    RequestTarget out;
    const size_t question = target.find('?');
    out.path = Decode(target.substr(0, question), false);
    if (question == std::string_view::npos) return out;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const size_t equals = pair.find('=');
        // The name is decoded before it is compared, so "l%69mit=5" counts too. Without '=' the
        // whole pair is the name: "?limit" sets hasLimit and leaves limit empty.
        if (Decode(pair.substr(0, equals), true) != "limit") continue;
        // The first "limit" counts, as it would with any other reader of the query.
        if (out.hasLimit) continue;
        out.hasLimit = true;
        if (equals != std::string_view::npos) out.limit = Decode(pair.substr(equals + 1), true);
    }
    return out;
}

}  // namespace cloudserver
