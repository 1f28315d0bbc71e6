/*
 * Runs EscapeForLog over a table of inputs and compares each result with the exact text expected,
 * from plain ASCII to control bytes, broken UTF-8 and invisible characters.
 */
#include "server/LogEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeForLog, WritesEveryByteThatWouldNotPrintAsHex) {
    // The length 7 is passed because a NUL would otherwise end the string at once. A doubled
    // backslash keeps typed text like \x0a apart from an escaped line break. The en dash shares
    // its first two bytes with the line separator, so the whole character decides.
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"printable ASCII", "GET /v1/health?limit=5", "GET /v1/health?limit=5"},
        {"line breaks", "a\nb\rc", R"(a\x0ab\x0dc)"},
        {"NUL, tab, escape, DEL", std::string("\0\t\x1b[2J\x7f", 7), R"(\x00\x09\x1b[2J\x7f)"},
        {"the backslash itself", R"(a\x0ab)", R"(a\\x0ab)"},
        {"valid UTF-8", "小明 é 😀", "小明 é 😀"},
        {"an ill-formed pair", "\xC3\x28", R"(\xc3()"},
        {"a cut-off character", "\xE5\xB0", R"(\xe5\xb0)"},
        {"an overlong slash", "\xC0\xAF", R"(\xc0\xaf)"},
        {"an encoded surrogate", "\xED\xA0\x80", R"(\xed\xa0\x80)"},
        {"a stray continuation byte", "\x80x", R"(\x80x)"},
        {"a C1 control (NEL)", "\xC2\x85", R"(\xc2\x85)"},
        {"the line separator", "\xE2\x80\xA8", R"(\xe2\x80\xa8)"},
        {"a right-to-left override", "\xE2\x80\xAEtxt", R"(\xe2\x80\xaetxt)"},
        {"a zero-width space", "\xE2\x80\x8B", R"(\xe2\x80\x8b)"},
        {"an isolate", "\xE2\x81\xA6", R"(\xe2\x81\xa6)"},
        {"an en dash prints", "\xE2\x80\x93", "\xE2\x80\x93"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cloudserver::EscapeForLog(c.in), c.out) << c.what;
    }
}

}  // namespace
