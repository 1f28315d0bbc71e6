#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TextTestFonts.h"
#include "engine/text/Font.h"
#include "support/SceneTestContext.h"

namespace {

using engine::Font;
using engine::LogLevel;

TEST(FontTest, PicksTheFaceWhoseFamilyMatchesInsideACollection) {
    struct Case {
        std::filesystem::path file;
        const char* asked;
        const char* family;
    };
    const Case cases[] = {
        {texttest::NotoFile(), "Noto Sans CJK SC", "Noto Sans CJK SC"},
        {texttest::NotoFile(), "Noto Sans Mono CJK SC", "Noto Sans Mono CJK SC"},
        {texttest::NotoFile(), "", "Noto Sans CJK JP"},                // face 0 of the collection
        {texttest::WqyFile(), "文泉驿微米黑", "WenQuanYi Micro Hei"},  // a localized name
        {texttest::WqyFile(), "WenQuanYi Micro Hei Mono", "WenQuanYi Micro Hei Mono"},
    };
    for (const auto& c : cases) {
        auto font = Font::Load(c.file, c.asked, 32);
        ASSERT_NE(font, nullptr) << c.asked;
        EXPECT_EQ(font->Family(), c.family) << c.asked;
        EXPECT_EQ(font->PixelSize(), 32);
    }
}

TEST(FontTest, UnreadableFileOrMissingFamilyGivesNullAndAnError) {
    testsupport::TempDir dir;
    const auto notFont = dir.Path() / "notes.ttc";
    std::ofstream(notFont) << "not a font at all";
    struct Case {
        std::filesystem::path file;
        const char* family;
        std::string logged;
    };
    const Case cases[] = {
        {dir.Path() / "absent.ttc", "", "not found"},
        {notFont, "", "cannot read font file '" + notFont.string()},
        {texttest::NotoFile(), "Noto Sans CJK XX", "no face with family 'Noto Sans CJK XX'"},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(Font::Load(c.file, c.family), nullptr) << c.logged;
        ASSERT_EQ(log.Lines().size(), 1u) << c.logged;
        EXPECT_TRUE(log.Has(LogLevel::Error, c.logged)) << log.Lines()[0].text;
    }
}

TEST(FontTest, MetricsAndRenderingAreInPixelsAtTheAskedSize) {
    auto small = texttest::LoadNoto("Noto Sans CJK SC", 24);
    auto large = texttest::LoadNoto("Noto Sans CJK SC", 48);
    ASSERT_TRUE(small && large);
    // Ideographs are one em wide, so their advance is the pixel size exactly.
    Font::Bitmap a, b;
    ASSERT_TRUE(small->Render(U'石', small->PixelSize(), a));
    ASSERT_TRUE(large->Render(U'石', large->PixelSize(), b));
    EXPECT_FLOAT_EQ(a.advance, 24);
    EXPECT_FLOAT_EQ(b.advance, 48);
    EXPECT_NEAR(b.width, 2 * a.width, 2);
    EXPECT_EQ(b.pixels.size(), static_cast<size_t>(b.width * b.height));
    long coverage = 0;
    for (auto p : b.pixels) coverage += p;
    EXPECT_GT(coverage, 0);

    EXPECT_GT(large->Ascender(), 0);
    EXPECT_LT(large->Ascender(), 48 * 1.5f);
    EXPECT_LT(large->Descender(), 0);
    EXPECT_GE(large->LineHeight(), large->Ascender() - large->Descender() - 1);
    EXPECT_GT(large->SpaceAdvance(), 0);
    EXPECT_LT(large->SpaceAdvance(), 48);
    EXPECT_NEAR(large->Ascender(), 2 * small->Ascender(), 1);

    // Rendering at another size (as a fallback does) leaves the font's own metrics alone.
    ASSERT_TRUE(large->Render(U'石', 24, a));
    EXPECT_FLOAT_EQ(a.advance, 24);
    ASSERT_TRUE(large->Render(U'石', 48, a));
    EXPECT_FLOAT_EQ(a.advance, 48);
    EXPECT_FALSE(large->Render(0x0378, 48, a));
}

// On this system Noto lacks U+0104 (Ą) that WenQuanYi has, and WenQuanYi lacks U+3400 (㐀)
// that Noto has: real gaps for the fallback chain to fill.
TEST(FontTest, ResolveSearchesOwnThenFallbacksDepthFirstThenGlobals) {
    auto noto = texttest::LoadNoto();
    auto notoJp = texttest::LoadNoto("Noto Sans CJK JP");
    auto wqy = texttest::LoadWqy();
    auto wqyMono = texttest::LoadWqy("WenQuanYi Micro Hei Mono");
    ASSERT_TRUE(noto && notoJp && wqy && wqyMono);
    ASSERT_FALSE(noto->HasGlyph(0x0104));
    ASSERT_TRUE(wqy->HasGlyph(0x0104));
    ASSERT_FALSE(wqy->HasGlyph(0x3400));
    ASSERT_FALSE(wqyMono->HasGlyph(0x3400));

    using Fonts = std::vector<std::shared_ptr<Font>>;
    EXPECT_EQ(noto->Resolve(U'石', {}), noto.get());
    EXPECT_EQ(noto->Resolve(0x0104, {}), nullptr);
    EXPECT_EQ(noto->Resolve(0x0104, Fonts{wqy}), wqy.get());

    wqy->AddFallback(wqyMono);
    wqyMono->AddFallback(noto);
    // Noto is reached through the mono face's own fallback before the global list.
    EXPECT_EQ(wqy->Resolve(0x3400, Fonts{notoJp}), noto.get());
    EXPECT_EQ(wqy->Resolve(U'石', Fonts{notoJp}), wqy.get());
    EXPECT_EQ(wqy->Resolve(0x0378, Fonts{notoJp}), nullptr);

    noto->AddFallback(wqy);  // a cycle: noto -> wqy -> mono -> noto
    EXPECT_EQ(noto->Resolve(0x0104, {}), wqy.get());
    EXPECT_EQ(noto->Resolve(0x0378, Fonts{noto, wqy}), nullptr);
    noto->ClearFallbacks();  // the cycle would otherwise keep all three alive
}

}  // namespace
