/// One 8-bit coverage bitmap holding every glyph drawn so far, rasterised on first use at the
/// size it is drawn (in size buckets, see RasterSizeFor); the renderer uploads Pixels() as a
/// single-channel texture whenever Version() changes.
///
/// When a new glyph no longer fits, the atlas clears and starts over (Generation() bumps) and
/// glyphs are rasterised again as they are asked for. A Glyph read before a clear then points
/// at pixels that now belong to other glyphs: re-fetch (re-lay-out) when Generation() differs
/// from the one seen at fetch time. References returned by Get stay valid for the atlas's
/// life; only their contents go stale.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/text/Font.h"

namespace engine {

class GlyphAtlas {
public:
    /// A glyph's place in the atlas and its metrics at the size it was rasterised at.
    struct Glyph {
        /// Texture coordinates; v = 0 is the first row of Pixels(), which is the glyph's top.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;
        /// From the pen position to the left edge, and from the baseline up to the top row.
        int bearingX = 0, bearingY = 0;
        float advance = 0;
        /// False when no font has the code point: nothing to draw, advance of a space.
        bool valid = false;
    };

    static constexpr int DEFAULT_SIZE = 1024;
    /// Empty pixels kept around each glyph so filtering never bleeds a neighbour in.
    static constexpr int PADDING = 1;

    explicit GlyphAtlas(int width = DEFAULT_SIZE, int height = DEFAULT_SIZE);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Smallest and largest raster sizes; text drawn larger is scaled up from the largest.
    static constexpr int MIN_RASTER_SIZE = 6;
    static constexpr int MAX_RASTER_SIZE = 256;

    /// The glyph of `codePoint` in `font` (or the first fallback that has it) rasterised at
    /// `pixelSize` pixels per em (`font`'s own size when left out). A code point no font has
    /// gives an invalid glyph and one Warning per code point for the atlas's life.
    const Glyph& Get(const Font& font, char32_t codePoint, int pixelSize);
    const Glyph& Get(const Font& font, char32_t codePoint) {
        return Get(font, codePoint, font.PixelSize());
    }
    /// The raster size for text drawn `drawnPx` pixels per em: whole pixels up to 32, then
    /// steps of 2, 4 and 8 (within about 3%), so glyphs meet the screen nearly texel for
    /// texel while a size that grows smoothly reuses each raster for a few frames.
    static int RasterSizeFor(float drawnPx);

    /// Fonts searched after a font's own fallbacks, for every font drawn through this atlas.
    void AddFallback(std::shared_ptr<Font> font);
    const std::vector<std::shared_ptr<Font>>& Fallbacks() const { return fallbacks; }
    void ClearFallbacks() { fallbacks.clear(); }

    /// Empties the bitmap; every glyph is rasterised again on its next Get.
    void Clear();

    /// Width() * Height() coverage values, row by row from the top.
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    int Width() const { return width; }
    int Height() const { return height; }
    /// Bumps whenever Pixels() changes (a glyph added, a clear).
    int Version() const { return version; }
    /// Bumps on every clear; glyphs fetched under an older generation are stale.
    int Generation() const { return generation; }

private:
    // Blank glyphs (spaces) take no pixels; Unplaceable ones failed for good (too large,
    // FreeType error); Missing ones are looked up again in case a fallback was added since.
    enum class State { New, Placed, Blank, Missing, Unplaceable };
    struct Entry {
        Glyph glyph;
        State state = State::New;
        int generation = -1;
    };
    struct Shelf {
        int y;
        int height;
        int nextX;
    };

    void Fill(Entry& entry, const Font& font, char32_t codePoint, int pixelSize);
    bool Place(int w, int h, int& x, int& y);
    void WarnOnce(char32_t codePoint, const char* what);

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    std::vector<Shelf> shelves;
    int nextShelfY = PADDING;
    int version = 0;
    int generation = 0;
    std::unordered_map<std::uint64_t, Entry> entries;
    std::unordered_set<char32_t> warned;
    std::vector<std::shared_ptr<Font>> fallbacks;
};

}  // namespace engine
