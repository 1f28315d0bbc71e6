/*
 * Opens typefaces through FreeType, finds which font can draw a code point and rasterises glyphs
 * to 8-bit coverage. Load picks a face from the file and sets its size before the constructor
 * reads the metrics from it. Resolve walks fallback chains and returns a font; Render then draws
 * with that font's own face only. The FreeType face is shared mutable state: Render may leave it
 * at another size, which SetSize tracks, while the metrics stay those of the loaded size.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <atomic>
#include <cstdlib>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

constexpr FT_UShort NAME_FAMILY = 1;
constexpr FT_UShort NAME_TYPOGRAPHIC_FAMILY = 16;
constexpr FT_UShort PLATFORM_UNICODE = 0;
constexpr FT_UShort PLATFORM_MAC = 1;
constexpr FT_UShort PLATFORM_MICROSOFT = 3;

// One FreeType instance shared by every font alive; it goes away with the last of them.
std::shared_ptr<FT_LibraryRec_> SharedLibrary() {
    // Held weakly, so this static doesn't keep FreeType running by itself; a call after the last
    // font has gone starts a new instance.
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto library = shared.lock()) return library;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) return nullptr;
    std::shared_ptr<FT_LibraryRec_> library(raw, [](FT_Library l) { FT_Done_FreeType(l); });
    shared = library;
    return library;
}

std::string SfntNameToUtf8(const FT_SfntName& name) {
    std::u32string text;
    if (name.platform_id == PLATFORM_UNICODE || name.platform_id == PLATFORM_MICROSOFT) {
        // Unicode and Microsoft names are big-endian UTF-16 without a terminator. Stopping at i +
        // 1 ignores an odd last byte.
        for (FT_UInt i = 0; i + 1 < name.string_len; i += 2) {
            char32_t unit = (static_cast<char32_t>(name.string[i]) << 8) | name.string[i + 1];
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < name.string_len) {
                const char32_t low =
                    (static_cast<char32_t>(name.string[i + 2]) << 8) | name.string[i + 3];
                // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D <<
                // 10) + 0x200 = 0x1F600. The extra step of 2 skips the low half.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            text.push_back(unit);
        }
    } else if (name.platform_id == PLATFORM_MAC) {
        for (FT_UInt i = 0; i < name.string_len; ++i) {
            // Only ASCII is kept, because the meaning of higher bytes depends on the record's Mac
            // encoding.
            if (name.string[i] < 0x80) text.push_back(name.string[i]);
        }
    }
    return EncodeUtf8(text);
}

// Collections list localized family names too (e.g. Chinese ones), so any of them matches.
bool HasFamily(FT_Face face, std::string_view family) {
    // FreeType leaves family_name null when the face has none, hence the test before comparing.
    if (face->family_name && family == face->family_name) return true;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
        if (name.name_id != NAME_FAMILY && name.name_id != NAME_TYPOGRAPHIC_FAMILY) continue;
        if (SfntNameToUtf8(name) == family) return true;
    }
    return false;
}

// FreeType's 26.6 fixed point counts 64ths of a pixel, so 800 becomes 12.5.
float FromFixed26(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

std::uint32_t NextFontId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string_view familyName,
                                 int pixelSize) {
    std::string error;
    auto font = Load(file, familyName, pixelSize, error);
    if (!font) Log::Error(error);
    return font;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string_view familyName,
                                 int pixelSize, std::string& error) {
    ENGINE_ASSERT(pixelSize > 0, "font pixel size must be positive");
    auto library = SharedLibrary();
    if (!library) {
        error = "text: FreeType failed to start";
        return nullptr;
    }
    FT_Face probe = nullptr;
    // Face index -1 opens no particular face; it only checks the file and reports how many faces
    // it holds.
    if (FT_New_Face(library.get(), file.c_str(), -1, &probe) != 0) {
        std::error_code ec;
        error = std::filesystem::is_regular_file(file, ec)
                    ? "text: cannot read font file '" + file.string() + "'"
                    : "text: font file '" + file.string() + "' not found";
        return nullptr;
    }
    const FT_Long faceCount = probe->num_faces;
    FT_Done_Face(probe);

    FT_Face face = nullptr;
    // Without a family name only face 0 is tried. With one, faces are tried in file order and the
    // first match wins; a face that fails to open is skipped.
    const FT_Long searched = familyName.empty() ? 1 : faceCount;
    for (FT_Long i = 0; i < searched && !face; ++i) {
        FT_Face candidate = nullptr;
        if (FT_New_Face(library.get(), file.c_str(), i, &candidate) != 0) continue;
        if (familyName.empty() || HasFamily(candidate, familyName)) {
            face = candidate;
        } else {
            FT_Done_Face(candidate);
        }
    }
    if (!face) {
        error = familyName.empty() ? "text: cannot read font file '" + file.string() + "'"
                                   : "text: no face with family '" + std::string(familyName) +
                                         "' in '" + file.string() + "'";
        return nullptr;
    }
    // A width of 0 means the same as the height. No Font owns the face yet, so the failure path
    // has to release it here.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        error = "text: '" + file.string() + "' has no " + std::to_string(pixelSize) + " px size";
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared. From here on the Font owns the
    // face and a share of the library.
    return std::shared_ptr<Font>(new Font(std::move(library), face, file, pixelSize));
}

Font::Font(std::shared_ptr<FT_LibraryRec_> library, FT_FaceRec_* face, std::filesystem::path file,
           int pixelSize)
    : library(std::move(library)),
      face(face),
      file(std::move(file)),
      family(face->family_name ? face->family_name : ""),
      pixelSize(pixelSize),
      activeSize(pixelSize),
      id(NextFontId()) {
    const FT_Size_Metrics& metrics = face->size->metrics;
    ascender = FromFixed26(metrics.ascender);
    descender = FromFixed26(metrics.descender);
    lineHeight = FromFixed26(metrics.height);
    // Some faces leave these empty; fall back to common proportions rather than stacking
    // every line on one baseline.
    if (ascender <= 0) ascender = 0.8f * static_cast<float>(pixelSize);
    // Descender is kept negative, below the baseline, so the line height is a subtraction. With
    // all three metrics empty at 48 px the results are 38.4, -9.6 and 48.
    if (descender >= 0) descender = -0.2f * static_cast<float>(pixelSize);
    if (lineHeight <= 0) lineHeight = ascender - descender;
    if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) == 0) {
        spaceAdvance = FromFixed26(face->glyph->advance.x);
    } else {
        spaceAdvance = 0.25f * static_cast<float>(pixelSize);
    }
}

Font::~Font() {
    // The destructor body runs before the members are destroyed, so the library is still alive
    // while its face is released.
    FT_Done_Face(face);
}

bool Font::HasGlyph(char32_t codePoint) const {
    return FT_Get_Char_Index(face, codePoint) != 0;
}

void Font::AddFallback(std::shared_ptr<Font> fallback) {
    ENGINE_ASSERT(fallback != nullptr, "fallback font is null");
    ENGINE_ASSERT(fallback.get() != this, "a font cannot be its own fallback");
    fallbacks.push_back(std::move(fallback));
}

namespace {

// Depth-first search, adding each font to `visited` before its fallbacks are entered. If A falls
// back to B and B to A, the second visit to A returns nullptr and the recursion ends.
const Font* ResolveIn(const Font& font, char32_t codePoint, std::vector<const Font*>& visited) {
    for (const Font* seen : visited) {
        if (seen == &font) return nullptr;
    }
    visited.push_back(&font);
    if (font.HasGlyph(codePoint)) return &font;
    for (const auto& fallback : font.Fallbacks()) {
        if (const Font* found = ResolveIn(*fallback, codePoint, visited)) return found;
    }
    return nullptr;
}

}  // namespace

const Font* Font::Resolve(char32_t codePoint,
                          const std::vector<std::shared_ptr<Font>>& globalFallbacks) const {
    std::vector<const Font*> visited;
    if (const Font* found = ResolveIn(*this, codePoint, visited)) return found;
    // The same `visited` list carries over, so a global fallback already searched in this font's
    // own chain isn't searched twice.
    for (const auto& fallback : globalFallbacks) {
        if (const Font* found = ResolveIn(*fallback, codePoint, visited)) return found;
    }
    return nullptr;
}

bool Font::SetSize(int size) const {
    if (size == activeSize) return true;
    // activeSize changes only on success, so it keeps naming the last size that was set and a
    // later call with another size tries FreeType again.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    activeSize = size;
    return true;
}

bool Font::Render(char32_t codePoint, int size, Bitmap& out) const {
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Index 0 is the face's missing-glyph box; refusing it keeps that box from being drawn as if
    // it were the character.
    if (index == 0 || size <= 0 || !SetSize(size)) return false;
    // Embedded bitmaps come in odd depths and sizes; outlines give clean coverage at any size.
    const FT_Int32 flags =
        FT_IS_SCALABLE(face) ? FT_LOAD_RENDER | FT_LOAD_NO_BITMAP : FT_LOAD_RENDER;
    if (FT_Load_Glyph(face, index, flags) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.bearingX = slot->bitmap_left;
    out.bearingY = slot->bitmap_top;
    out.advance = FromFixed26(slot->advance.x);
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    // A space has no pixels but does have an advance, so it counts as success with an empty
    // bitmap.
    if (out.width == 0 || out.height == 0) return true;

    // A negative pitch means rows run bottom-up in memory, the buffer starting at the bottom.
    const int pitch = bitmap.pitch;
    // Finds the top row in either layout. With pitch -16 and 10 rows, top is buffer + 144, and
    // adding the pitch per row walks back to buffer.
    const unsigned char* top =
        pitch >= 0 ? bitmap.buffer
                   : bitmap.buffer - static_cast<ptrdiff_t>(pitch) * (out.height - 1);
    // Scales the bitmap's own gray range to 0..255: with 16 levels `grays` is 15, so 15 maps to
    // 255 and 5 to 85.
    const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = top + static_cast<ptrdiff_t>(pitch) * y;
        std::uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono rows pack 8 pixels a byte, leftmost in the high bit: x = 10 reads byte 1
                // with mask 0x20.
                dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                dst[x] = static_cast<std::uint8_t>(row[x] * 255 / grays);
            } else {
                // Other pixel modes, such as colour bitmaps, are refused. `out` already holds
                // sizes and metrics by then, so callers must ignore it when the result is false.
                return false;
            }
        }
    }
    return true;
}

}  // namespace engine
