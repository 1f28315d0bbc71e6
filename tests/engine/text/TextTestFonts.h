/// The system fonts the text tests draw with, and checks of what landed in a glyph atlas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"

namespace texttest {

// Looks under /usr/share/fonts, so these tests depend on fonts installed on the machine.
inline std::filesystem::path SystemFontFile(std::string_view fileName) {
    return engine::FontLibrary::FindFontFile({"/usr/share/fonts"}, fileName);
}

inline std::filesystem::path NotoFile() {
    return SystemFontFile(engine::FontLibrary::PRIMARY_FILE);
}
inline std::filesystem::path WqyFile() {
    return SystemFontFile(engine::FontLibrary::SECONDARY_FILE);
}

inline std::shared_ptr<engine::Font> LoadNoto(std::string_view family = "Noto Sans CJK SC",
                                              int pixelSize = 48) {
    auto font = engine::Font::Load(NotoFile(), family, pixelSize);
    // The check is not fatal: a failed load is reported with the package to install, and the null
    // pointer still goes back to the caller.
    EXPECT_NE(font, nullptr) << "fonts-noto-cjk must be installed";
    return font;
}

inline std::shared_ptr<engine::Font> LoadWqy(std::string_view family = "WenQuanYi Micro Hei",
                                             int pixelSize = 48) {
    auto font = engine::Font::Load(WqyFile(), family, pixelSize);
    EXPECT_NE(font, nullptr) << "fonts-wqy-microhei must be installed";
    return font;
}

/// The glyph's rectangle in atlas pixels.
struct Rect {
    int x, y, w, h;
};

// Turns texture coordinates back into whole pixels. Adding 0.5 before the cast rounds to nearest,
// so a product of 49.9999 becomes 50 instead of being cut to 49. Width and height are already in
// pixels.
inline Rect RectOf(const engine::GlyphAtlas& atlas, const engine::GlyphAtlas::Glyph& glyph) {
    return {static_cast<int>(glyph.u0 * static_cast<float>(atlas.Width()) + 0.5f),
            static_cast<int>(glyph.v0 * static_cast<float>(atlas.Height()) + 0.5f), glyph.width,
            glyph.height};
}

// Adds up the pixel values inside the rectangle, giving 0 for a blank or empty one. The rectangle
// must lie within the atlas, as the indices are not checked.
inline long Coverage(const engine::GlyphAtlas& atlas, const Rect& r) {
    long sum = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            sum += atlas.Pixels()[static_cast<size_t>(y) * atlas.Width() + x];
        }
    }
    return sum;
}

/// Whether the atlas holds exactly `font`'s rendering of `codePoint` where `glyph` says.
inline ::testing::AssertionResult HoldsRendering(const engine::GlyphAtlas& atlas,
                                                 const engine::GlyphAtlas::Glyph& glyph,
                                                 const engine::Font& font, char32_t codePoint,
                                                 int size) {
    engine::Font::Bitmap expected;
    // Renders the glyph afresh as the reference, independently of what the atlas has stored.
    if (!font.Render(codePoint, size, expected)) {
        return ::testing::AssertionFailure() << "reference font cannot render the code point";
    }
    // Sizes are compared first because the loops below index the reference bitmap with the glyph's
    // width and height.
    if (expected.width != glyph.width || expected.height != glyph.height) {
        return ::testing::AssertionFailure()
               << "size " << glyph.width << "x" << glyph.height << ", reference " << expected.width
               << "x" << expected.height;
    }
    const Rect r = RectOf(atlas, glyph);
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const std::uint8_t got =
                atlas.Pixels()[static_cast<size_t>(r.y + y) * atlas.Width() + r.x + x];
            // The reference is packed with r.w pixels per row, while a row of the atlas is Width()
            // pixels long. The first difference ends the comparison and is reported by its
            // position within the glyph.
            if (got != expected.pixels[static_cast<size_t>(y) * r.w + x]) {
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace texttest
