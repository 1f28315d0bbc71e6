/*
 * Cuts UTF-8 by finding the bytes that start code points, without validating sequences.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

namespace {
bool IsContinuation(char c) {
    // Continuation bytes have the top bits 10.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    for (char c : text) count += IsContinuation(c) ? 0 : 1;
    return count;
}

std::string_view Prefix(std::string_view text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(text[i])) continue;
        // Stopping at the next start byte keeps the last code point's continuation bytes.
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

void PopBack(std::string& text) {
    while (!text.empty()) {
        // Tested before the pop, since the byte is gone afterwards.
        const bool start = !IsContinuation(text.back());
        text.pop_back();
        if (start) return;
    }
}

}  // namespace engine::utf8
