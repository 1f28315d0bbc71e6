/*
 * Turns a UTF-8 string into positioned glyph quads for one text box. The text is decoded, items
 * take a copy of their atlas glyph and a scaled advance, '\n' splits them into paragraphs,
 * paragraphs are broken into lines, and a last pass aligns the lines and emits quads. Lines are
 * index ranges into the one item vector, so it must not change once breaking begins. Glyphs go
 * stale when the atlas clears, so fetching finishes before any measuring and the result carries
 * the generation it ended on.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Lets a line that matches the box width to rounding still fit.
constexpr float FIT_SLACK = 0.01f;

// A break before one of these is refused unless a space precedes it.
constexpr std::u32string_view NO_LINE_START =
    U",.:;!?)]}%"
    U"、。，．：；！？）］｝〉》」』】〕〗〙〛”’…‥·・ー々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
constexpr std::u32string_view NO_LINE_END = U"([{（［｛〈《「『【〔〖〘〚“‘";

bool IsCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// U+3000 is the ideographic space. The no-break space U+00A0 is left out, so it neither hangs past
// the edge nor opens a break by itself.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Control characters other than '\n' and '\t' carry no glyph; asking the atlas for them
// would only log missing-glyph warnings.
bool IsInvisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

struct Item {
    char32_t codePoint;
    GlyphAtlas::Glyph glyph;
    float advance;
};

struct Line {
    size_t begin;
    size_t end;
    float width;
};

// Needs i >= 1, as it reads the item before. The order of the tests matters: a space wins over the
// punctuation lists, and the lists win over the CJK rule, so a CJK character and the full stop
// after it stay together.
bool CanBreakBefore(const std::vector<Item>& items, size_t i) {
    const char32_t previous = items[i - 1].codePoint;
    const char32_t current = items[i].codePoint;
    if (IsSpace(previous)) return true;
    if (NO_LINE_START.find(current) != std::u32string_view::npos) return false;
    if (NO_LINE_END.find(previous) != std::u32string_view::npos) return false;
    return IsCjk(current) || IsCjk(previous);
}

// Trailing spaces stay in the range but not in the width, so they do not shift centred or
// right-aligned text: three 10 px letters and a 5 px space measure 30.
Line MakeLine(const std::vector<Item>& items, size_t begin, size_t end) {
    size_t last = end;
    while (last > begin && IsSpace(items[last - 1].codePoint)) --last;
    float width = 0;
    for (size_t i = begin; i < last; ++i) width += items[i].advance;
    return {begin, end, width};
}

// Greedy: each line takes as much as fits, breaking at the last allowed place before the
// overflow, or just before the overflowing character when there is none.
void BreakParagraph(const std::vector<Item>& items, size_t begin, size_t end, float maxWidth,
                    std::vector<Line>& lines) {
    size_t start = begin;
    while (true) {
        float pen = 0;
        size_t breakAt = start;
        size_t overflowAt = end;
        // With advances of 10 and a width of 35, "ab cd" has pen 30 and breakAt 3 after the space;
        // 'c' would reach 40, so the line takes items 0 to 2 and the next one starts at 'c'.
        for (size_t i = start; i < end; ++i) {
            const Item& item = items[i];
            if (IsSpace(item.codePoint)) {
                // Spaces hang past the edge rather than push the next word down.
                pen += item.advance;
                breakAt = i + 1;
                continue;
            }
            if (i > start && CanBreakBefore(items, i)) breakAt = i;
            // The first character is accepted however wide it is, so a line takes at least one
            // item and the outer loop moves on. A width of 0 or less turns wrapping off.
            if (maxWidth > 0 && i > start && pen + item.advance > maxWidth + FIT_SLACK) {
                overflowAt = i;
                break;
            }
            pen += item.advance;
        }
        // An empty paragraph gets here at once and still adds a line, which keeps blank lines in
        // the layout.
        if (overflowAt == end) {
            lines.push_back(MakeLine(items, start, end));
            return;
        }
        const size_t lineEnd = breakAt > start ? breakAt : overflowAt;
        lines.push_back(MakeLine(items, start, lineEnd));
        start = lineEnd;
    }
}

// Fetches every glyph before any is used: a fetch that overflows the atlas clears it, which
// would strand the glyphs fetched before it, so then the whole text is fetched again.
void FetchGlyphs(GlyphAtlas& atlas, const Font& font, const std::u32string& text, int rasterSize,
                 float scale, std::vector<Item>& items) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        items.clear();
        const int generation = atlas.Generation();
        for (char32_t c : text) {
            // Dropping '\r' makes "\r\n" a single line break.
            if (c == U'\r') continue;
            Item item{c, {}, 0};
            if (c == U'\t') {
                item.glyph = atlas.Get(font, U' ', rasterSize);
            } else if (c != U'\n' && !IsInvisible(c)) {
                item.glyph = atlas.Get(font, c, rasterSize);
            }
            // Newlines and control characters still have the default glyph here, so they advance
            // by 0.
            item.advance = item.glyph.advance * scale;
            items.push_back(item);
        }
        if (atlas.Generation() == generation) return;
    }
    Log::Warning("text: glyph atlas too small for one text of " + std::to_string(items.size()) +
                 " characters; some glyphs are drawn wrong");
}

}  // namespace

TextLayout LayoutText(GlyphAtlas& atlas, const Font& font, std::string_view utf8, float fontSizePx,
                      float boxWidth, float boxHeight, int align, bool wrap) {
    ENGINE_ASSERT(align >= 0 && align <= 8, "text align must be 0..8");
    TextLayout layout;
    layout.atlasGeneration = atlas.Generation();
    // Written as a negation so that a NaN size is turned away too.
    if (!(fontSizePx > 0) || utf8.empty()) return layout;

    // Glyphs come rasterised near the drawn size; the font's line metrics are at its own.
    const int rasterSize = GlyphAtlas::RasterSizeFor(fontSizePx);
    // Separate from the line metrics' scale: text at 300 px uses the largest raster, 256, and its
    // glyphs grow by 300 / 256, about 1.17.
    const float glyphScale = fontSizePx / static_cast<float>(rasterSize);
    const float scale = fontSizePx / static_cast<float>(font.PixelSize());
    std::vector<Item> items;
    FetchGlyphs(atlas, font, DecodeUtf8(utf8), rasterSize, glyphScale, items);
    layout.atlasGeneration = atlas.Generation();

    std::vector<Line> lines;
    const float maxWidth = wrap ? boxWidth : 0;
    size_t paragraph = 0;
    // Runs one past the last item to close the final paragraph, which has no '\n' after it; "a\n"
    // gives two lines. At least one line therefore exists, which the lines.size() - 1 below relies
    // on.
    for (size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && items[i].codePoint != U'\n') continue;
        BreakParagraph(items, paragraph, i, maxWidth, lines);
        paragraph = i + 1;
    }

    const float ascender = font.Ascender() * scale;
    const float descender = font.Descender() * scale;
    const float lineHeight = font.LineHeight() * scale;
    layout.lineCount = static_cast<int>(lines.size());
    layout.height = ascender - descender + lineHeight * static_cast<float>(lines.size() - 1);
    for (const Line& line : lines) layout.width = std::max(layout.width, line.width);

    // Both factors are 0, 0.5 or 1: align 5 gives 1 across (right) and 0.5 down (middle). A block
    // 40 high in a box of 100 then has its top at 100 - 0.5 * 60 = 70.
    const float horizontal = static_cast<float>(align % 3) * 0.5f;
    const float vertical = static_cast<float>(align / 3) * 0.5f;
    const float blockTop = boxHeight - vertical * (boxHeight - layout.height);
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float baseline = blockTop - ascender - lineHeight * static_cast<float>(l);
        float pen = horizontal * (boxWidth - line.width);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            const GlyphAtlas::Glyph& g = item.glyph;
            if (g.valid && g.width > 0 && g.height > 0) {
                PlacedGlyph placed;
                placed.x = pen + static_cast<float>(g.bearingX) * glyphScale;
                // The quad's lower edge: a glyph rising 10 above the baseline and 13 high starts 3
                // below it.
                placed.y = baseline + static_cast<float>(g.bearingY - g.height) * glyphScale;
                placed.width = static_cast<float>(g.width) * glyphScale;
                placed.height = static_cast<float>(g.height) * glyphScale;
                placed.u0 = g.u0;
                placed.v0 = g.v0;
                placed.u1 = g.u1;
                placed.v1 = g.v1;
                placed.codePoint = item.codePoint;
                placed.line = static_cast<int>(l);
                layout.glyphs.push_back(placed);
            }
            // Spaces and missing glyphs emit no quad but still move the pen.
            pen += item.advance;
        }
    }
    return layout;
}

TextLayout LayoutText(FontLibrary& library, const Font& font, std::string_view utf8,
                      float fontSizePx, float boxWidth, float boxHeight, int align, bool wrap) {
    return LayoutText(library.Atlas(), font, utf8, fontSizePx, boxWidth, boxHeight, align, wrap);
}

}  // namespace engine
