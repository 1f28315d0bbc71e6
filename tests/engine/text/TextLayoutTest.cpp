/*
 * Checks how text becomes placed glyph quads: alignment in a box, wrapping, line spacing, choice
 * of raster size, and recovery when the glyph atlas runs out of room. The fixture's Lay() sends
 * UTF-8 text through LayoutText, which returns positions, line numbers and texture coordinates
 * into the fixture's atlas. Expected values are rebuilt from the font's metrics and from the
 * bearings that atlas.Get reports. Layouts within one test share that atlas, so earlier calls
 * decide which rasters already exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TextTestFonts.h"
#include "engine/text/TextLayout.h"
#include "support/SceneTestContext.h"

namespace {

using engine::GlyphAtlas;
using engine::LayoutText;
using engine::LogLevel;
using engine::TextLayout;

constexpr float BOX_W = 300;
constexpr float BOX_H = 200;

class TextLayoutTest : public ::testing::Test {
protected:
    TextLayout Lay(const char* text, float size, float boxWidth, int align = 0, bool wrap = true) {
        return LayoutText(atlas, *noto, text, size, boxWidth, BOX_H, align, wrap);
    }
    // A box width of 0 turns wrapping off, so this gives the natural width of a single line.
    float Measure(const char* text, float size = 48) { return Lay(text, size, 0).width; }

    // The drawn characters of each line; spaces draw nothing, so they don't show.
    static std::vector<std::u32string> Lines(const TextLayout& layout) {
        // Sized by lineCount rather than from the glyphs, so a blank line still shows up as an
        // empty string.
        std::vector<std::u32string> lines(static_cast<size_t>(layout.lineCount));
        for (const auto& g : layout.glyphs) lines[static_cast<size_t>(g.line)] += g.codePoint;
        return lines;
    }

    // Loaded at the default 48 px, where one ideograph advances 48 px; the multiples of 48 below
    // come from that. googletest builds a new fixture for each test, so the atlas starts out fresh
    // every time.
    std::shared_ptr<engine::Font> noto = texttest::LoadNoto();
    GlyphAtlas atlas;
    testsupport::LogCapture log;
};

TEST_F(TextLayoutTest, AlignsTheLineAndTheBlockInTheBox) {
    // At half the font's pixel size, ideographs advance 24 px and lines are half as tall;
    // the glyphs themselves are rasterised at 24 px.
    const TextLayout reference = Lay("石头", 24, BOX_W, 0);
    ASSERT_EQ(reference.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(reference.width, 48);
    EXPECT_FLOAT_EQ(reference.height, (noto->Ascender() - noto->Descender()) / 2);
    EXPECT_EQ(reference.lineCount, 1);
    const auto& shi = atlas.Get(*noto, U'石', 24);
    EXPECT_FLOAT_EQ(reference.glyphs[0].x, static_cast<float>(shi.bearingX));
    // y is the bottom edge of the quad and grows upwards, so y plus height is its top, which sits
    // bearingY above the baseline. The baseline lies one ascender below the top of the box, halved
    // here because 24 is half of 48.
    EXPECT_FLOAT_EQ(reference.glyphs[0].y + reference.glyphs[0].height,
                    BOX_H - noto->Ascender() / 2 + static_cast<float>(shi.bearingY));
    EXPECT_FLOAT_EQ(reference.glyphs[0].width, static_cast<float>(shi.width));
    const auto& tou = atlas.Get(*noto, U'头', 24);
    // Taking the bearing off each x leaves the two pen positions, and their distance is the
    // advance.
    EXPECT_FLOAT_EQ((reference.glyphs[1].x - static_cast<float>(tou.bearingX)) -
                        (reference.glyphs[0].x - static_cast<float>(shi.bearingX)),
                    24);

    struct Case {
        int align;
        float across;  // share of the free width left of the line
        float down;    // share of the free height above the block
    };
    // Columns follow align % 3 and rows follow align / 3. Align 5 gives 2 and 1, so the line moves
    // right by all of the free 300 - 48 = 252 px and the block moves down by half of the free
    // height.
    const Case cases[] = {
        {0, 0, 0},    {1, 0.5f, 0}, {2, 1, 0},    {3, 0, 0.5f}, {4, 0.5f, 0.5f},
        {5, 1, 0.5f}, {6, 0, 1},    {7, 0.5f, 1}, {8, 1, 1},
    };
    for (const auto& c : cases) {
        const TextLayout layout = Lay("石头", 24, BOX_W, c.align);
        ASSERT_EQ(layout.glyphs.size(), 2u);
        const float dx = c.across * (BOX_W - reference.width);
        const float dy = -c.down * (BOX_H - reference.height);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(layout.glyphs[i].x, reference.glyphs[i].x + dx) << c.align;
            EXPECT_FLOAT_EQ(layout.glyphs[i].y, reference.glyphs[i].y + dy) << c.align;
            // Alignment only shifts the quads; they keep sampling the same raster.
            EXPECT_FLOAT_EQ(layout.glyphs[i].u0, reference.glyphs[i].u0);
        }
    }
}

TEST_F(TextLayoutTest, GlyphsMeetTheScreenNearlyTexelForTexelAtAnySize) {
    for (float size : {11.0f, 16.0f, 30.5f, 48.0f, 71.0f, 96.0f, 150.0f, 256.0f}) {
        const TextLayout layout = Lay("石", size, BOX_W);
        ASSERT_EQ(layout.glyphs.size(), 1u) << size;
        const engine::PlacedGlyph& g = layout.glyphs[0];
        // Texture coordinates are fractions of the atlas, so multiplying by its size gives the
        // texels covered. A width ratio of 1 then means one texel per pixel.
        const float texelsWide = (g.u1 - g.u0) * static_cast<float>(atlas.Width());
        const float texelsHigh = (g.v1 - g.v0) * static_cast<float>(atlas.Height());
        EXPECT_NEAR(g.width / texelsWide, 1, 0.035f) << size;
        EXPECT_NEAR(g.height / texelsHigh, 1, 0.035f) << size;
        EXPECT_GT(g.height, size * 0.7f) << "an ideograph fills most of the em, " << size;
    }
    // Beyond the largest raster size glyphs are scaled up from it.
    const engine::PlacedGlyph huge = Lay("石", 512, BOX_W).glyphs.at(0);
    EXPECT_NEAR(huge.width / ((huge.u1 - huge.u0) * static_cast<float>(atlas.Width())), 2, 0.05f);

    // Nearby sizes share a raster, so text that grows smoothly does not flood the atlas.
    Lay("石", 96, BOX_W);
    // Read once the 96 px raster exists, so a new raster for 95.5 or 97 would show up as a changed
    // version.
    const int version = atlas.Version();
    Lay("石", 95.5f, BOX_W);
    Lay("石", 97, BOX_W);
    EXPECT_EQ(atlas.Version(), version);
}

TEST(GlyphRasterSizeTest, StaysWithinHalfAPixelOrThreePercentOfTheDrawnSize) {
    // Steps of 0.25 are exact in float, so the loop really reaches 256.
    for (float drawn = 6; drawn <= 256; drawn += 0.25f) {
        const float off = std::abs(static_cast<float>(GlyphAtlas::RasterSizeFor(drawn)) - drawn);
        // Half a pixel is the looser bound up to about 15.6 px, and the percentage takes over
        // above that: at 100 px the raster may be 3.2 px off.
        EXPECT_LE(off, std::max(0.5f, 0.032f * drawn)) << drawn;
    }
    EXPECT_EQ(GlyphAtlas::RasterSizeFor(2), GlyphAtlas::MIN_RASTER_SIZE);
    EXPECT_EQ(GlyphAtlas::RasterSizeFor(1000), GlyphAtlas::MAX_RASTER_SIZE);
    EXPECT_EQ(GlyphAtlas::RasterSizeFor(0), GlyphAtlas::MIN_RASTER_SIZE);
}

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwnAndTrailingSpacesDontCount) {
    const TextLayout centered = Lay("石\n石头石   ", 48, BOX_W, 1);
    ASSERT_EQ(Lines(centered), (std::vector<std::u32string>{U"石", U"石头石"}));
    const float bearing = static_cast<float>(atlas.Get(*noto, U'石').bearingX);
    // Free space is split per line: (300 - 48) / 2 = 126 for the first and (300 - 144) / 2 = 78
    // for the second.
    EXPECT_FLOAT_EQ(centered.glyphs[0].x - bearing, (BOX_W - 48) / 2);
    EXPECT_FLOAT_EQ(centered.glyphs[1].x - bearing, (BOX_W - 144) / 2);
    EXPECT_FLOAT_EQ(centered.width, 144);

    const TextLayout right = Lay("石  ", 48, BOX_W, 2);
    EXPECT_FLOAT_EQ(right.glyphs[0].x - bearing, BOX_W - 48);
}

TEST_F(TextLayoutTest, WrapsCjkAnywhereAndLatinAtSpaces) {
    struct Case {
        const char* text;
        float boxWidth;
        std::vector<std::u32string> lines;
    };
    // Ideographs are 48 px wide, so a box of 100 holds two (96) and one of 191 holds three (144).
    // In the comma case four would fit, but the fourth moves down so that the comma has something
    // before it. Latin limits are measured, which keeps them independent of the font's letter
    // widths.
    const Case cases[] = {
        {"返回主页返回主页", 100, {U"返回", U"主页", U"返回", U"主页"}},
        {"返回主页", 192, {U"返回主页"}},  // exactly the box width still fits
        {"返回主页", 191, {U"返回主", U"页"}},
        {"石头石头，", 192, {U"石头石", U"头，"}},  // a comma never starts a line
        {"run fast now", Measure("run fast"), {U"runfast", U"now"}},
        {"run fast now", Measure("run fast") - 1, {U"run", U"fast", U"now"}},
        {"abcdefghij", Measure("abcd"), {U"abcd", U"efgh", U"ij"}},  // no space to break at
        {"排行榜 load failed", Measure("排行榜 load"), {U"排行榜load", U"failed"}},
        {"石头石头", 0, {U"石头石头"}},  // no width: no wrapping
    };
    for (const auto& c : cases) {
        const TextLayout layout = Lay(c.text, 48, c.boxWidth);
        EXPECT_EQ(Lines(layout), c.lines) << c.text << " in " << c.boxWidth;
        if (c.boxWidth > 0) {
            EXPECT_LE(layout.width, c.boxWidth) << c.text;
        }
    }
    // The same text and box gave four lines above; without wrapping the line simply runs past the
    // box.
    const TextLayout unwrapped = Lay("返回主页返回主页", 48, 100, 0, false);
    EXPECT_EQ(unwrapped.lineCount, 1);
    EXPECT_FLOAT_EQ(unwrapped.width, 8 * 48);
}

TEST_F(TextLayoutTest, NewlinesStartLinesOneLineHeightApart) {
    // The carriage return adds neither a glyph nor a line, and the final newline opens an empty
    // fourth line.
    const TextLayout layout = Lay("石\r\n\n头\n", 48, BOX_W);
    EXPECT_EQ(layout.lineCount, 4);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_EQ(layout.glyphs[0].line, 0);
    EXPECT_EQ(layout.glyphs[1].line, 2);
    const auto baseline = [&](const engine::PlacedGlyph& g) {
        return g.y + g.height - static_cast<float>(atlas.Get(*noto, g.codePoint).bearingY);
    };
    EXPECT_NEAR(baseline(layout.glyphs[0]) - baseline(layout.glyphs[1]), 2 * noto->LineHeight(),
                1e-3f);
    // Four lines have three gaps between them, so the empty last line counts towards the height.
    EXPECT_FLOAT_EQ(layout.height, noto->Ascender() - noto->Descender() + 3 * noto->LineHeight());
    // Both lines start at the left edge.
    EXPECT_FLOAT_EQ(layout.glyphs[0].x - atlas.Get(*noto, U'石').bearingX,
                    layout.glyphs[1].x - atlas.Get(*noto, U'头').bearingX);
}

TEST_F(TextLayoutTest, MissingOrBrokenCharactersLeaveASpaceAndNeverCrash) {
    const TextLayout layout = Lay("石\xCD\xB8头", 48, BOX_W);  // U+0378 between two glyphs
    ASSERT_EQ(layout.glyphs.size(), 2u);
    // The unknown character takes the width of a space between the two 48 px ideographs.
    EXPECT_FLOAT_EQ(layout.width, 96 + noto->SpaceAdvance());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "no glyph for U+0378"));

    for (const char* text : {"", "\xFF\xFE", "\x01\x02", "\xE7\x9F"}) {
        const TextLayout odd = Lay(text, 48, BOX_W);
        EXPECT_TRUE(odd.glyphs.empty());
    }
    EXPECT_TRUE(Lay("石头", 0, BOX_W).glyphs.empty());
    EXPECT_FALSE(log.Has(LogLevel::Warning, "U+0001")) << "control characters are not glyphs";
}

TEST_F(TextLayoutTest, LaysOutAgainWhenTheAtlasClearsMidText) {
    GlyphAtlas small(128, 128);  // four 48 px ideographs
    // Three glyphs leave room for one more, so the second new character below forces a clear. The
    // first one's texture coordinates are then stale, and the whole text has to be placed again.
    for (char32_t c : std::u32string(U"石头米")) small.Get(*noto, c);
    const TextLayout layout = LayoutText(small, *noto, "返回主页", 48, BOX_W, BOX_H, 0);
    EXPECT_EQ(small.Generation(), 1);
    EXPECT_EQ(layout.atlasGeneration, 1);
    ASSERT_EQ(layout.glyphs.size(), 4u);
    for (const auto& placed : layout.glyphs) {
        GlyphAtlas::Glyph glyph = small.Get(*noto, placed.codePoint);
        EXPECT_FLOAT_EQ(placed.u0, glyph.u0);
        EXPECT_FLOAT_EQ(placed.v0, glyph.v0);
        EXPECT_TRUE(texttest::HoldsRendering(small, glyph, *noto, placed.codePoint, 48));
    }
    EXPECT_FALSE(log.Has(LogLevel::Warning, "too small"));

    // Five different ideographs cannot fit together even in an empty atlas, so starting over does
    // not help and the warning appears. This has to follow the check above that no such warning
    // was logged.
    LayoutText(small, *noto, "排行榜加载", 48, BOX_W, BOX_H, 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "glyph atlas too small for one text"));
}

}  // namespace
