/// Lays a UTF-8 string out in a box: glyph quads in pixels, ready for the renderer.
#pragma once

#include <string_view>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

/// One glyph quad. Pixels, origin at the bottom-left of the text box, y up: the quad spans
/// x..x+width, y..y+height; its top edge (y+height) samples v0, its bottom edge v1.
struct PlacedGlyph {
    float x = 0, y = 0, width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    char32_t codePoint = 0;
    /// 0 for the first line, counting wrapped and '\n' lines alike.
    int line = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    /// The widest line (trailing spaces left out) and the block from the first line's
    /// ascender to the last line's descender, in pixels.
    float width = 0;
    float height = 0;
    int lineCount = 0;
    /// GlyphAtlas::Generation() the quads refer to; lay out again when the atlas differs.
    int atlasGeneration = 0;
};

/// Lays `utf8` out at `fontSizePx` (glyphs rasterised at GlyphAtlas::RasterSizeFor of it,
/// line metrics scaled from the font's pixel size) in a
/// box of `boxWidth` x `boxHeight` pixels. `align` is 0..8: upper, middle, lower rows of
/// left, center, right (0 UpperLeft, 4 MiddleCenter, 8 LowerRight); it places each line
/// horizontally and the block vertically, and text larger than the box overflows it. With
/// `wrap` and a positive box width, lines break at any CJK character and at spaces between
/// Latin words, keeping closing punctuation off the start of a line; a word wider than the
/// box breaks where it must. '\n' starts a new line.
TextLayout LayoutText(GlyphAtlas& atlas, const Font& font, std::string_view utf8, float fontSizePx,
                      float boxWidth, float boxHeight, int align, bool wrap = true);
/// The same, drawing into the library's atlas with its global fallbacks.
TextLayout LayoutText(FontLibrary& library, const Font& font, std::string_view utf8,
                      float fontSizePx, float boxWidth, float boxHeight, int align,
                      bool wrap = true);

}  // namespace engine
