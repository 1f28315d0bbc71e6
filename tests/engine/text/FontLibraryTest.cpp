/*
 * Checks how the font library finds its default font, keeps fonts by name and orders fallbacks.
 * Most tests use the engine's own library, while the search test builds a separate one for each
 * case over a temporary folder tree. Glyphs are verified through the atlas, by comparing its
 * pixels with a font's own rendering. They rely on the Noto and WenQuanYi font files being
 * installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TextTestFonts.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "support/SceneTestContext.h"

namespace {

using engine::FontLibrary;
using engine::LogLevel;

class FontLibraryTest : public testsupport::SceneTestContext {
protected:
    FontLibrary& Fonts() { return E().Get<FontLibrary>(); }
};

TEST_F(FontLibraryTest, DefaultFontIsNotoSansCjkScAndDrawsEveryGameText) {
    auto font = Fonts().DefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Family(), "Noto Sans CJK SC");
    EXPECT_EQ(Fonts().DefaultFont(), font) << "loaded once, then shared";

    const char* texts[] = {
        "石头: 0",
        "120米 / 340米",
        "返回主页",
        "排行榜加载失败",
        // One long line, split only to stay within the line length.
        ("移动速度系统跳跃滑铲无敌幽灵飞行暂停动画金币道具预制体参数初始安全区障碍物尺寸地板材质道"
         "具"
         "间隔弯曲跑道"),
    };
    engine::GlyphAtlas& atlas = Fonts().Atlas();
    for (const char* text : texts) {
        // Walks code points and not bytes, since a Chinese character takes several bytes in UTF-8.
        for (char32_t c : engine::DecodeUtf8(text)) {
            EXPECT_TRUE(font->HasGlyph(c)) << text << " U+" << std::hex << unsigned(c);
            const auto& glyph = atlas.Get(*font, c);
            ASSERT_TRUE(glyph.valid) << text;
            // A space is a valid glyph without pixels, so the coverage check would fail on it.
            if (c == U' ') continue;
            EXPECT_GT(texttest::Coverage(atlas, texttest::RectOf(atlas, glyph)), 0) << text;
        }
    }
    // A missing glyph would have logged a warning. The message indexes the first line, but gtest
    // evaluates it only when the check fails, which means a line exists.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
}

// The default font is looked for by file name under the search folders; these folders hold
// links to the real files, or a decoy where the preferred one should be.
TEST_F(FontLibraryTest, DefaultFontFallsBackAndReportsWhatWasTried) {
    namespace fs = std::filesystem;
    // The flags decide which files each case puts in its folder, and the last three fields what
    // must come out. With a null `logged` the search must be silent, and `level` is not read.
    struct Case {
        const char* name;
        bool noto;      // the real collection is there
        bool fakeNoto;  // a non-font file has its name
        bool wqy;
        const char* family;  // nullptr: no default font
        LogLevel level;
        const char* logged;
    };
    const Case cases[] = {
        {"both", true, false, true, "Noto Sans CJK SC", LogLevel::Info, nullptr},
        {"only wqy", false, false, true, "WenQuanYi Micro Hei", LogLevel::Warning,
         "NotoSansCJK-Regular.ttc (file not found)"},
        {"decoy noto", false, true, true, "WenQuanYi Micro Hei", LogLevel::Warning,
         "cannot read font file"},
        {"neither", false, false, false, nullptr, LogLevel::Error,
         "tried 'Noto Sans CJK SC' in NotoSansCJK-Regular.ttc (file not found); 'WenQuanYi "
         "Micro Hei' in wqy-microhei.ttc (file not found) under "},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        // The real files sit at different depths, so the search has to go down into subfolders to
        // find them.
        fs::create_directories(dir.Path() / "deep" / "er");
        if (c.noto)
            fs::create_symlink(texttest::NotoFile(),
                               dir.Path() / "deep" / "er" / "NotoSansCJK-Regular.ttc");
        // The temporary stream closes at the end of this statement, so the junk is on disk before
        // the search starts.
        if (c.fakeNoto) std::ofstream(dir.Path() / "NotoSansCJK-Regular.ttc") << "junk";
        if (c.wqy)
            fs::create_symlink(texttest::WqyFile(), dir.Path() / "deep" / "wqy-microhei.ttc");

        // A new library for each case, because a default font is kept once found and would hide
        // the next case's search.
        FontLibrary library(E());
        // The first folder does not exist. It must be passed over without a message of its own, or
        // the silent case would fail.
        library.SetSearchFolders({dir.Path() / "missing", dir.Path()});
        testsupport::LogCapture captured;
        auto font = library.DefaultFont();
        // Asks a second time, so the single log line required below also proves that a failed
        // search is remembered and not repeated.
        EXPECT_EQ(library.DefaultFont(), font) << c.name;
        if (c.family) {
            ASSERT_NE(font, nullptr) << c.name;
            EXPECT_EQ(font->Family(), c.family) << c.name;
        } else {
            EXPECT_EQ(font, nullptr) << c.name;
        }
        if (!c.logged) {
            EXPECT_TRUE(captured.Lines().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(captured.Lines().size(), 1u) << c.name << ": searched again or logged twice";
        EXPECT_TRUE(captured.Has(c.level, c.logged)) << captured.Lines()[0].text;
        if (!c.family) {
            // The folder name changes with each run, so it is checked apart from the fixed text,
            // which ends just before it.
            EXPECT_TRUE(captured.Has(c.level, dir.Path().string()));
        }
    }
}

TEST_F(FontLibraryTest, RegisteredAndReplacedFonts) {
    auto wqy = texttest::LoadWqy();
    Fonts().Register("title", wqy);
    EXPECT_EQ(Fonts().Find("title"), wqy);
    EXPECT_EQ(Fonts().Find("body"), nullptr);
    // Registering null removes the name, and Find then answers as it does for a name never
    // registered.
    Fonts().Register("title", nullptr);
    EXPECT_EQ(Fonts().Find("title"), nullptr);

    Fonts().SetDefaultFont(wqy);
    EXPECT_EQ(Fonts().DefaultFont(), wqy);
    Fonts().SetDefaultFont(nullptr);  // back to the system default
    ASSERT_NE(Fonts().DefaultFont(), nullptr);
    EXPECT_EQ(Fonts().DefaultFont()->Family(), "Noto Sans CJK SC");
}

TEST_F(FontLibraryTest, GlobalFallbacksComeAfterTheFontsOwn) {
    auto noto = Fonts().DefaultFont();
    auto wqy = texttest::LoadWqy();
    auto wqyMono = texttest::LoadWqy("WenQuanYi Micro Hei Mono");
    ASSERT_TRUE(noto && wqy && wqyMono);
    const char* text = "Ą";  // U+0104: not in Noto, in both WenQuanYi faces

    // Without a fallback the character yields no glyph at all. The same call after AddFallback
    // yields one, so the earlier miss must not stick.
    EXPECT_TRUE(engine::LayoutText(Fonts(), *noto, text, 48, 200, 100, 0).glyphs.empty());
    Fonts().AddFallback(wqyMono);
    auto layout = engine::LayoutText(Fonts(), *noto, text, 48, 200, 100, 0);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    const auto& atlas = Fonts().Atlas();
    const auto& viaGlobal = Fonts().Atlas().Get(*noto, 0x0104);
    EXPECT_TRUE(texttest::HoldsRendering(atlas, viaGlobal, *wqyMono, 0x0104, 48));
    ASSERT_FALSE(texttest::HoldsRendering(atlas, viaGlobal, *wqy, 0x0104, 48))
        << "the two faces must draw U+0104 differently for this test to tell them apart";

    // The per-font fallback wins over the global one for glyphs drawn from now on.
    auto other = texttest::LoadNoto();
    // Uses a second Noto object because the atlas keeps glyphs per font: the first one already has
    // U+0104 drawn from the global fallback.
    other->AddFallback(wqy);
    const auto& viaOwn = Fonts().Atlas().Get(*other, 0x0104);
    EXPECT_TRUE(texttest::HoldsRendering(atlas, viaOwn, *wqy, 0x0104, 48));
}

}  // namespace
