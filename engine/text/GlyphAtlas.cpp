/*
 * Packs rasterised glyphs into one 8-bit image and caches where each went. Get looks up an entry
 * by font, size and code point; Fill resolves the font, renders the glyph, has Place find room and
 * copies the pixels in. When no room is left, Clear empties the whole image and raises
 * `generation`, which makes earlier placements stale; they are redrawn when next requested.
 * Texture coordinates from before a Clear must not be used after it.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Shelves are rounded up so glyphs of similar height (lower case, capitals, ideographs)
// share rows instead of each opening a new one.
constexpr int SHELF_STEP = 8;
// Sizes up to 2047 fit between the code point and the font in an entry's key.
constexpr int SIZE_BITS = 11;

std::string CodePointName(char32_t codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
    return buffer;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height)
    : width(width),
      height(height),
      pixels(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0))) {
    ENGINE_ASSERT(width > 2 * PADDING && height > 2 * PADDING, "glyph atlas too small");
}

int GlyphAtlas::RasterSizeFor(float drawnPx) {
    const float clamped = std::clamp(drawnPx, static_cast<float>(MIN_RASTER_SIZE),
                                     static_cast<float>(MAX_RASTER_SIZE));
    // Larger sizes get coarser steps, so smoothly scaled text needs fewer distinct rasters. A
    // drawn size of 70 uses step 4: 17.5 rounds to 18, giving 72.
    const int step = clamped <= 32 ? 1 : clamped <= 64 ? 2 : clamped <= 128 ? 4 : 8;
    return static_cast<int>(std::lround(clamped / static_cast<float>(step))) * step;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(const Font& font, char32_t codePoint, int pixelSize) {
    ENGINE_ASSERT(pixelSize > 0 && pixelSize < (1 << SIZE_BITS), "glyph size out of range");
    // Code points take 21 bits; the size sits above them and the font above both.
    const std::uint64_t key = (static_cast<std::uint64_t>(font.Id()) << 32) |
                              (static_cast<std::uint64_t>(pixelSize) << 21) | codePoint;
    Entry& entry = entries[key];
    switch (entry.state) {
        case State::Placed:
            // An older generation means the pixels were wiped by Clear, so the entry is filled
            // again.
            if (entry.generation == generation) return entry.glyph;
            break;
        // These entries own no pixels in the atlas, so a Clear doesn't affect them and the stored
        // answer stands.
        case State::Blank:
        case State::Unplaceable:
            return entry.glyph;
        case State::New:
        // A missing glyph is looked up again on each request, since a fallback added later may
        // have it.
        case State::Missing:
            break;
    }
    Fill(entry, font, codePoint, pixelSize);
    return entry.glyph;
}

void GlyphAtlas::AddFallback(std::shared_ptr<Font> font) {
    ENGINE_ASSERT(font != nullptr, "fallback font is null");
    fallbacks.push_back(std::move(font));
}

void GlyphAtlas::Clear() {
    // Zeroing matters as well as forgetting the shelves: the gaps between new glyphs are never
    // written, so old pixels would show there.
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    shelves.clear();
    nextShelfY = PADDING;
    ++generation;
    ++version;
}

void GlyphAtlas::Fill(Entry& entry, const Font& font, char32_t codePoint, int pixelSize) {
    entry.glyph = Glyph{};
    entry.glyph.advance =
        font.SpaceAdvance() * static_cast<float>(pixelSize) / static_cast<float>(font.PixelSize());
    const Font* source = font.Resolve(codePoint, fallbacks);
    if (!source) {
        entry.state = State::Missing;
        WarnOnce(codePoint, "no glyph for");
        return;
    }
    Font::Bitmap bitmap;
    if (!source->Render(codePoint, pixelSize, bitmap)) {
        entry.state = State::Unplaceable;
        WarnOnce(codePoint, "cannot rasterise");
        return;
    }
    Glyph& glyph = entry.glyph;
    glyph.width = bitmap.width;
    glyph.height = bitmap.height;
    glyph.bearingX = bitmap.bearingX;
    glyph.bearingY = bitmap.bearingY;
    glyph.advance = bitmap.advance;
    if (bitmap.width == 0 || bitmap.height == 0) {
        glyph.valid = true;
        entry.state = State::Blank;
        return;
    }
    // Must come before Place: a glyph too big even for an empty atlas would otherwise wipe every
    // other glyph and then trip the assertion below.
    if (bitmap.width + 2 * PADDING > width || bitmap.height + 2 * PADDING > height) {
        entry.state = State::Unplaceable;
        WarnOnce(codePoint, "atlas too small for");
        return;
    }
    int x = 0;
    int y = 0;
    if (!Place(bitmap.width, bitmap.height, x, y)) {
        Clear();
        const bool placed = Place(bitmap.width, bitmap.height, x, y);
        ENGINE_ASSERT(placed, "a glyph that fits the atlas must fit an empty one");
    }
    for (int row = 0; row < bitmap.height; ++row) {
        std::memcpy(pixels.data() + static_cast<size_t>(y + row) * width + x,
                    bitmap.pixels.data() + static_cast<size_t>(row) * bitmap.width,
                    static_cast<size_t>(bitmap.width));
    }
    ++version;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    glyph.u0 = static_cast<float>(x) / w;
    glyph.v0 = static_cast<float>(y) / h;
    glyph.u1 = static_cast<float>(x + bitmap.width) / w;
    glyph.v1 = static_cast<float>(y + bitmap.height) / h;
    glyph.valid = true;
    entry.state = State::Placed;
    // Read after any Clear above, so the entry carries the generation its pixels belong to.
    entry.generation = generation;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves) {
        // Takes the lowest shelf that is tall enough and still has room for the glyph plus its
        // right padding, so small glyphs leave tall shelves free.
        if (shelf.height < h || shelf.nextX + w + PADDING > width) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        // Rounds up to a multiple of 8: height 21 opens a shelf of 24. Near the bottom the exact
        // height is tried before giving up, and a failure changes nothing.
        int shelfHeight = (h + SHELF_STEP - 1) / SHELF_STEP * SHELF_STEP;
        if (nextShelfY + shelfHeight + PADDING > height) shelfHeight = h;
        if (nextShelfY + shelfHeight + PADDING > height) return false;
        shelves.push_back({nextShelfY, shelfHeight, PADDING});
        nextShelfY += shelfHeight + PADDING;
        best = &shelves.back();
    }
    x = best->nextX;
    y = best->y;
    best->nextX += w + PADDING;
    return true;
}

void GlyphAtlas::WarnOnce(char32_t codePoint, const char* what) {
    // Keyed by code point alone, so one character warns once, whatever the font, size or later
    // reason.
    if (!warned.insert(codePoint).second) return;
    Log::Warning("text: " + std::string(what) + " " + CodePointName(codePoint));
}

}  // namespace engine
