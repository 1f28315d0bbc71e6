#include <gtest/gtest.h>

#include <string>

#include "engine/core/Format.h"

namespace {

TEST(PrintableTest, EscapesWhatWouldNotPrintAndKeepsText) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain words 123", "plain words 123"},
        {"石头: 5", "石头: 5"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[2J", "\\x1b[2J"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"back\\slash", "back\\\\slash"},
        {"\x7f", "\\x7f"},
        {"\xff\xfe", "\\xff\\xfe"},           // not UTF-8
        {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xe4\xbd", "\\xe4\\xbd"},           // cut short
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},                         // a C1 control: the terminal's CSI
        {"\xf0\x9f\x8f\x83", "\xf0\x9f\x8f\x83"},  // four bytes, still text
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Printable(c.bytes), c.shown) << c.shown;
}

}  // namespace
