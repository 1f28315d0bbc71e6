/*
 * Checks the atlas that draws glyphs into one shared bitmap on first request and serves them from
 * its cache afterwards. Two counters make this visible: Version rises when pixels change, and
 * Generation rises when the bitmap is cleared. The tests request glyphs, watch the counters and
 * compare the bitmap with a font's own rendering. They also cover what comes back when nothing can
 * be drawn: a space, a character no font has, or a glyph too big for the bitmap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestFonts.h"
#include "engine/text/GlyphAtlas.h"
#include "support/SceneTestContext.h"

namespace {

using engine::GlyphAtlas;
using engine::LogLevel;
using texttest::Rect;
using Glyph = GlyphAtlas::Glyph;

constexpr char32_t UNASSIGNED = 0x0378;

class GlyphAtlasTest : public ::testing::Test {
protected:
    std::shared_ptr<engine::Font> noto = texttest::LoadNoto();
    // Declared after the font, so capturing starts once it has loaded and the log holds what the
    // atlas reports.
    testsupport::LogCapture log;
};

TEST_F(GlyphAtlasTest, PacksEachGlyphOnceWithPaddingAndItsExactPixels) {
    GlyphAtlas atlas(512, 512);
    auto smallNoto = texttest::LoadNoto("Noto Sans CJK SC", 20);
    // The characters must differ from one another and leave ink. A repeated one would come from
    // the cache, and a space draws nothing, so Version would not rise by one.
    const std::u32string text = U"移动速度系统跳跃滑铲无敌幽灵飞行暂停画金币道具Ag0:/";
    // Holds the glyph by value, so the record does not depend on the atlas's own storage as more
    // glyphs are added.
    struct Placed {
        char32_t codePoint;
        const engine::Font* font;
        Glyph glyph;
    };
    std::vector<Placed> placed;
    for (char32_t c : text) {
        const int before = atlas.Version();
        const Glyph& first = atlas.Get(*noto, c);
        EXPECT_EQ(atlas.Version(), before + 1);
        const Glyph& again = atlas.Get(*noto, c);
        EXPECT_EQ(&first, &again);
        EXPECT_EQ(atlas.Version(), before + 1) << "a cached glyph is not drawn again";
        placed.push_back({c, noto.get(), first});
        // The same code point in another font is a separate glyph.
        placed.push_back({c, smallNoto.get(), atlas.Get(*smallNoto, c)});
    }
    // No clear happened, so the positions recorded at the start still point at their pixels.
    EXPECT_EQ(atlas.Generation(), 0);

    std::vector<std::uint8_t> covered(atlas.Pixels().size(), 0);
    for (const Placed& p : placed) {
        ASSERT_TRUE(p.glyph.valid);
        EXPECT_TRUE(
            texttest::HoldsRendering(atlas, p.glyph, *p.font, p.codePoint, p.font->PixelSize()))
            << static_cast<unsigned>(p.codePoint);
        const Rect r = texttest::RectOf(atlas, p.glyph);
        // Also keeps the loops below in bounds, since they start one pixel left of and above the
        // glyph.
        ASSERT_GE(r.x, GlyphAtlas::PADDING);
        ASSERT_GE(r.y, GlyphAtlas::PADDING);
        ASSERT_LE(r.x + r.w + GlyphAtlas::PADDING, atlas.Width());
        ASSERT_LE(r.y + r.h + GlyphAtlas::PADDING, atlas.Height());
        // Grown by the padding, no two glyphs may touch.
        for (int y = r.y - 1; y <= r.y + r.h; ++y) {
            for (int x = r.x - 1; x <= r.x + r.w; ++x) {
                const size_t i = static_cast<size_t>(y) * atlas.Width() + x;
                // The map marks glyph interiors only, so neighbours may share an empty border
                // pixel. After a glyph covering x 1 to 10, the next may start at 12; at 11 its
                // border would hit pixel 10.
                ASSERT_EQ(covered[i], 0) << "glyphs overlap at " << x << "," << y;
            }
        }
        for (int y = r.y - 1; y <= r.y + r.h; ++y) {
            for (int x = r.x - 1; x <= r.x + r.w; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                covered[static_cast<size_t>(y) * atlas.Width() + x] = inside ? 1 : 0;
            }
        }
    }
}

TEST_F(GlyphAtlasTest, SpacesAreValidButTakeNoPixels) {
    GlyphAtlas atlas(64, 64);
    const Glyph& space = atlas.Get(*noto, U' ');
    EXPECT_TRUE(space.valid);
    EXPECT_EQ(space.width, 0);
    EXPECT_FLOAT_EQ(space.advance, noto->SpaceAdvance());
    EXPECT_EQ(atlas.Version(), 0);
}

TEST_F(GlyphAtlasTest, FillingUpClearsAndRedrawsGlyphsOnDemand) {
    GlyphAtlas atlas(128, 128);
    const std::u32string text = U"返回主页排行榜";
    std::vector<char32_t> drawn;
    // The text length stands for "not cleared yet" and also ends the loop at the first clear.
    size_t clearedAt = text.size();
    for (size_t i = 0; i < text.size() && clearedAt == text.size(); ++i) {
        const int version = atlas.Version();
        atlas.Get(*noto, text[i]);
        if (atlas.Generation() == 1) {
            clearedAt = i;
            EXPECT_GE(atlas.Version(), version + 2) << "a clear and a new glyph both change pixels";
        }
    }
    ASSERT_LT(clearedAt, text.size()) << "128x128 should not hold all of these at 48 px";
    // The steps below need this: text[0] must differ from the newest glyph, and two glyphs must
    // fit together without another clear.
    ASSERT_GE(clearedAt, 2u);

    // Only the glyph that caused the clear is left in the bitmap.
    const Glyph newest = atlas.Get(*noto, text[clearedAt]);
    EXPECT_TRUE(texttest::HoldsRendering(atlas, newest, *noto, text[clearedAt], 48));
    // Packing starts over from the left edge after a clear.
    EXPECT_EQ(texttest::RectOf(atlas, newest).x, GlyphAtlas::PADDING);
    long total = 0;
    for (auto p : atlas.Pixels()) total += p;
    // The whole bitmap sums to the same value as the newest glyph's rectangle, so no ink of older
    // glyphs is left elsewhere.
    EXPECT_EQ(total, texttest::Coverage(atlas, texttest::RectOf(atlas, newest)));

    // A glyph from before the clear is drawn again, somewhere else than the newest one.
    const int version = atlas.Version();
    const Glyph& earlier = atlas.Get(*noto, text[0]);
    EXPECT_EQ(atlas.Version(), version + 1);
    EXPECT_TRUE(texttest::HoldsRendering(atlas, earlier, *noto, text[0], 48));
    EXPECT_NE(texttest::RectOf(atlas, earlier).x, texttest::RectOf(atlas, newest).x);
    EXPECT_TRUE(texttest::HoldsRendering(atlas, newest, *noto, text[clearedAt], 48));

    atlas.Clear();
    // An explicit clear counts just like the one caused by a full bitmap.
    EXPECT_EQ(atlas.Generation(), 2);
    for (auto p : atlas.Pixels()) ASSERT_EQ(p, 0);
}

TEST_F(GlyphAtlasTest, MissingCodePointIsInvalidWithASpaceAdvanceAndWarnsOncePerCodePoint) {
    GlyphAtlas atlas(64, 64);
    for (int i = 0; i < 3; ++i) {
        const Glyph& g = atlas.Get(*noto, UNASSIGNED);
        EXPECT_FALSE(g.valid);
        EXPECT_EQ(g.width, 0);
        // A missing character still takes the width of a space, so text keeps a gap there.
        EXPECT_FLOAT_EQ(g.advance, noto->SpaceAdvance());
    }
    atlas.Get(*noto, 0xE000);
    EXPECT_EQ(atlas.Version(), 0);
    // Four requests, two code points, two lines: the repeats of U+0378 stay silent.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "text: no glyph for U+0378"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "text: no glyph for U+E000"));
}

TEST_F(GlyphAtlasTest, FallbackGlyphsAreDrawnFromTheFallbackAtTheRequestingSize) {
    // Loaded at 30, unlike the requesting font, so a glyph drawn at the fallback's own size would
    // fail the comparison below.
    auto wqy = texttest::LoadWqy("WenQuanYi Micro Hei", 30);
    ASSERT_TRUE(wqy);
    ASSERT_FALSE(noto->HasGlyph(0x0104));
    GlyphAtlas atlas;

    // Asks before the fallback exists, so the next request proves that a miss is looked up again.
    EXPECT_FALSE(atlas.Get(*noto, 0x0104).valid);
    // A fallback added later fills in a glyph that was missing before.
    atlas.AddFallback(wqy);
    const Glyph& filled = atlas.Get(*noto, 0x0104);
    ASSERT_TRUE(filled.valid);
    EXPECT_TRUE(texttest::HoldsRendering(atlas, filled, *wqy, 0x0104, noto->PixelSize()));

    // Glyphs the font has still come from the font itself.
    const Glyph& own = atlas.Get(*noto, U'石');
    EXPECT_TRUE(texttest::HoldsRendering(atlas, own, *noto, U'石', noto->PixelSize()));
    // Shows that the comparison can tell the two fonts apart, without which the check above would
    // mean little.
    EXPECT_FALSE(texttest::HoldsRendering(atlas, own, *wqy, U'石', noto->PixelSize()));
}

TEST_F(GlyphAtlasTest, GlyphLargerThanTheAtlasIsInvalidAndLeavesItAlone) {
    GlyphAtlas atlas(64, 64);
    auto huge = texttest::LoadNoto("Noto Sans CJK SC", 96);
    atlas.Get(*noto, U'石');
    const int version = atlas.Version();

    const Glyph& g = atlas.Get(*huge, U'头');
    // Clearing could not make room for a 96 px glyph in 64x64, so the atlas must refuse it and
    // keep what it holds. Unlike a missing character, it reports its real advance of 96.
    EXPECT_FALSE(g.valid);
    EXPECT_FLOAT_EQ(g.advance, 96);
    EXPECT_EQ(atlas.Version(), version);
    EXPECT_EQ(atlas.Generation(), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "atlas too small for U+5934"));
}

}  // namespace
