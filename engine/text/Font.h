/// One typeface at one raster size, opened from a font file (a collection face picked by family).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

class Font : public Resource {
public:
    /// A rasterised glyph: 8-bit coverage, top row first, metrics in pixels.
    struct Bitmap {
        int width = 0;
        int height = 0;
        /// From the pen position to the left edge, and from the baseline up to the top row.
        int bearingX = 0;
        int bearingY = 0;
        float advance = 0;
        std::vector<std::uint8_t> pixels;
    };

    static constexpr int DEFAULT_PIXEL_SIZE = 48;

    /// Opens the face of `file` whose family is `familyName` (English or localized name; empty
    /// takes face 0), rasterised at `pixelSize` pixels per em. nullptr and an Error log line
    /// when the file can't be read or no face has that family.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file,
                                      std::string_view familyName,
                                      int pixelSize = DEFAULT_PIXEL_SIZE);
    /// Like Load, but reports the failure in `error` instead of logging it.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file,
                                      std::string_view familyName, int pixelSize,
                                      std::string& error);

    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The face's own (English) family name, e.g. "Noto Sans CJK SC".
    const std::string& Family() const { return family; }
    const std::filesystem::path& File() const { return file; }
    int PixelSize() const { return pixelSize; }
    /// Unique for the life of the process; never reused, so it can key caches.
    std::uint32_t Id() const { return id; }

    /// Whether this face itself (not its fallbacks) maps the code point to a glyph.
    bool HasGlyph(char32_t codePoint) const;

    /// Line metrics at PixelSize(), in pixels: baseline to top (positive), baseline to bottom
    /// (negative), baseline to baseline.
    float Ascender() const { return ascender; }
    float Descender() const { return descender; }
    float LineHeight() const { return lineHeight; }
    /// The advance of ' ' at PixelSize(); stands in for glyphs no font has.
    float SpaceAdvance() const { return spaceAdvance; }

    /// Appends a font searched (with its own fallbacks) when this one lacks a glyph.
    void AddFallback(std::shared_ptr<Font> fallback);
    const std::vector<std::shared_ptr<Font>>& Fallbacks() const { return fallbacks; }
    void ClearFallbacks() { fallbacks.clear(); }

    /// The font that draws `codePoint`: this one, else its fallbacks depth first, else
    /// `globalFallbacks` the same way; nullptr when none has it. Cycles are harmless.
    const Font* Resolve(char32_t codePoint,
                        const std::vector<std::shared_ptr<Font>>& globalFallbacks) const;

    /// Rasterises `codePoint` from this face at `size` pixels per em; false when the face has
    /// no such glyph or FreeType fails.
    bool Render(char32_t codePoint, int size, Bitmap& out) const;

private:
    Font(std::shared_ptr<FT_LibraryRec_> library, FT_FaceRec_* face, std::filesystem::path file,
         int pixelSize);
    bool SetSize(int size) const;

    std::shared_ptr<FT_LibraryRec_> library;
    FT_FaceRec_* face;
    std::filesystem::path file;
    std::string family;
    int pixelSize;
    mutable int activeSize = 0;
    std::uint32_t id;
    float ascender = 0;
    float descender = 0;
    float lineHeight = 0;
    float spaceAdvance = 0;
    std::vector<std::shared_ptr<Font>> fallbacks;
};

}  // namespace engine
