#include <gtest/gtest.h>

#include <string>

#include "engine/cloud/wire/CloudMessages.h"
#include "engine/cloud/wire/CloudText.h"

namespace cloud = engine::cloud;

namespace {

TEST(CloudTextTest, NamesAreTrimmedAndCutOnCharacterBoundaries) {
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
        {"\u202E"
         "nnA\u200B",
         "nnA"},  // invisible characters dropped
        {" \u200B ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cloud::SanitizeForDisplay(c.in), c.shown) << c.in;
}

// The one rule for names the board shows, as the server stores them: nullptr is a refusal.
TEST(CloudTextTest, TheServerStoresOnlyNamesTheBoardCanShow) {
    const std::string zwsp = "\u200B", rlo = "\u202E", lri = "\u2066", pdi = "\u2069";
    struct Case {
        std::string name;
        const char* stored;
    } cases[] = {
        {"  Ann  ", "Ann"},
        {"", ""},  // no name
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKLM", nullptr},
        {"a\nb", nullptr},
        {"\xC0\xAF", nullptr},
        {"\xED\xA0\x80", nullptr},  // overlong, surrogate
        {"x\xC2\x9F", nullptr},
        {"   ", nullptr},
        {"\xE3\x80\x80", nullptr},  // an ideographic space alone
        {zwsp, nullptr},
        {rlo, nullptr},
        {" " + zwsp + " \u200F ", nullptr},
        {"\uFEFF\u2060", nullptr},
        {rlo + "nnA", "nnA"},
        {"A" + zwsp + "nn", "Ann"},
        {lri + "小明" + pdi, "小明"},
        {zwsp + " Ann", "Ann"},  // trimmed once the invisible one is gone
        {"\u202A\u202B\u202C\u202DBo\u200C\u200D\u200E", "Bo"},
        {"ABCDEFGHIJKL" + zwsp, "ABCDEFGHIJKL"},  // invisible ones take no room
    };
    for (const Case& c : cases) {
        std::string out, error;
        const bool ok = cloud::ValidateDisplayName(c.name, out, error);
        EXPECT_EQ(ok, c.stored != nullptr) << c.name;
        if (ok && c.stored) {
            EXPECT_EQ(out, c.stored) << c.name;
        } else if (!ok) {
            EXPECT_FALSE(error.empty()) << c.name;
        }

        if (!cloud::IsValidUtf8(c.name)) continue;  // JSON could not carry it
        cloud::NameRequest request;
        EXPECT_EQ(
            cloud::ParseNameRequest(cloud::ToJson(cloud::NameRequest{c.name}), request, error), ok)
            << "the server's request parser follows the same rule: " << c.name;
        EXPECT_EQ(request.name, out) << c.name;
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
