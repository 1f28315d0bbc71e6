/*
 * Checks the text rules for cloud data in table form. Display names go through two functions with
 * different tempers: SanitizeForDisplay repairs a name by trimming, dropping and cutting, while
 * ValidateDisplayName refuses one it will not take. The last test covers the parsers for score
 * requests, page limits and remote configuration.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/cloud/wire/CloudMessages.h"
#include "engine/cloud/wire/CloudText.h"

namespace cloud = engine::cloud;

namespace {

TEST(CloudTextTest, NamesAreTrimmedAndCutOnCharacterBoundaries) {
    // The limit is 12 UTF-16 units: 10 letters and an emoji make 12 and fit, 11 and an emoji make
    // 13. Some literals are split because a hex escape swallows every hex digit after it, so
    // "\x01b" would be one character.
    struct Case {
        std::string in;
        std::string shown;  // SanitizeForDisplay
    } cases[] = {
        {"  Ann \t", "Ann"},
        {"\xE3\x80\x80"
         "小明"
         "\xE3\x80\x80",
         "小明"},                           // ideographic spaces
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKL"},  // 13 -> 12
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        // 11 units then an emoji (two units): the pair would not fit whole, so it goes.
        {"ABCDEFGHIJK\xF0\x9F\x98\x80", "ABCDEFGHIJK"},
        {"ABCDEFGHIJ\xF0\x9F\x98\x80", "ABCDEFGHIJ\xF0\x9F\x98\x80"},
        {"一二三四五六七八九十壹贰叁", "一二三四五六七八九十壹贰"},
        {"a\x01"
         "b\x7F"
         "c\xC2\x85",
         "abc"},                   // control characters dropped
        {"ok\xFF\xC3", "ok"},      // broken bytes dropped
        {"<b>x</b>", "<b>x</b>"},  // shown as it stands: labels take no markup
    };
    for (const Case& c : cases) EXPECT_EQ(cloud::SanitizeForDisplay(c.in), c.shown) << c.in;
}

TEST(CloudTextTest, TheServerRefusesWhatItCannotStore) {
    // Thirteen letters are refused here, not cut to twelve, while an empty name is accepted.
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {"  Ann  ", true},        {"", true},      {"ABCDEFGHIJKL", true},
        {"ABCDEFGHIJKLM", false}, {"a\nb", false}, {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},  // overlong, surrogate
        {"x\xC2\x9F", false},
    };
    for (const Case& c : cases) {
        std::string out, error;
        EXPECT_EQ(cloud::ValidateDisplayName(c.name, out, error), c.ok) << c.name;
    }
}

TEST(CloudTextTest, RequestBodiesAreCheckedBeforeUse) {
    std::string error;
    cloud::ScoreRequest score;
    EXPECT_TRUE(cloud::ParseScoreRequest(R"({"score": -12.5})", score, error));
    for (const char* bad : {R"({"score": 1e10})", R"({"score": "5"})", R"({"score": 1e999})", "[1]",
                            "{", R"({"points": 3})"}) {
        EXPECT_FALSE(cloud::ParseScoreRequest(bad, score, error)) << bad;
    }
    int limit = 0;
    EXPECT_TRUE(cloud::ParseLimit("100", limit, error));
    // The range is 1 to 100, with nothing after the digits; the last value does not fit a 32-bit
    // int.
    for (const char* bad : {"0", "101", "-1", "10x", "", "99999999999"}) {
        EXPECT_FALSE(cloud::ParseLimit(bad, limit, error)) << bad;
    }
    cloud::ConfigValues config;
    ASSERT_TRUE(
        cloud::ParseRemoteConfigFile(R"({"a": "text", "b": {"codes": []}})", config, error));
    // A JSON string is kept as its bare text, other values as compact JSON, so the space after the
    // colon goes.
    EXPECT_EQ(config.values["a"], "text");
    EXPECT_EQ(config.values["b"], R"({"codes":[]})");
}

}  // namespace
