/*
 * Pins down UTF-8 decoding and encoding through tables of byte strings and code points.
 * Well-formed text must survive both directions, while input that cannot be represented turns into
 * replacement characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/text/Utf8.h"

namespace {

using engine::DecodeUtf8;
using engine::EncodeUtf8;

constexpr char32_t BAD = 0xFFFD;

struct DecodeCase {
    const char* name;
    std::string_view bytes;
    std::u32string expected;
};

TEST(Utf8Test, DecodesWellFormedText) {
    // The embedded nul case passes its length explicitly, since a string_view built from a bare
    // literal would stop at the first zero byte.
    const DecodeCase cases[] = {
        {"empty", "", U""},
        {"ascii", "120 / 340", U"120 / 340"},
        {"chinese", "返回主页", U"返回主页"},
        {"mixed", "石头: 0", U"石头: 0"},
        {"four byte", "\xF0\x9F\x98\x80", std::u32string{0x1F600}},
        {"largest", "\xF4\x8F\xBF\xBF", std::u32string{0x10FFFF}},
        {"embedded nul", std::string_view("a\0b", 3), std::u32string{U'a', 0, U'b'}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

// Each ill-formed part becomes one replacement; what follows it still decodes.
TEST(Utf8Test, ReplacesIllFormedBytes) {
    // A valid but cut-off prefix such as E7 9F counts as one error. Bytes that cannot continue a
    // sequence count separately: ED may not be followed by A0, so ED A0 80 gives three. Some
    // literals are split because a hex escape would otherwise swallow the following letter.
    const DecodeCase cases[] = {
        {"stray continuation", "a\x80z", {U'a', BAD, U'z'}},
        {"lone lead at end", "\xE7", {BAD}},
        {"cut short by ascii",
         "\xE7\x9F"
         "a",
         {BAD, U'a'}},
        {"cut short by a lead", "\xF0\x9F\x98石", {BAD, U'石'}},
        {"overlong two byte", "\xC0\xAF", {BAD, BAD}},
        {"overlong three byte", "\xE0\x80\xAF", {BAD, BAD, BAD}},
        {"surrogate", "\xED\xA0\x80", {BAD, BAD, BAD}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {BAD, BAD, BAD, BAD}},
        {"never a lead",
         "\xF5\xFF"
         "b",
         {BAD, BAD, U'b'}},
        {"two leads in a row", "\xE7\xE7\x9F\xB3", {BAD, U'石'}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(Utf8Test, EncodeRoundTripsAndReplacesUnencodable) {
    for (std::string_view text :
         {"石头: 0", "120米 / 340米", "排行榜加载失败", "\xF0\x9F\x98\x80"}) {
        EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
    }
    // A surrogate and a value past U+10FFFF each become EF BF BD, the encoding of U+FFFD.
    EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, U'a', 0x110000}),
              "\xEF\xBF\xBD"
              "a\xEF\xBF\xBD");
}

}  // namespace
