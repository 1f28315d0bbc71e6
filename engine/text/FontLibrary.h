/// The engine's fonts: the default one (found among the system fonts on first use), fonts
/// registered by name, global fallbacks and the glyph atlas they all draw into.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Service.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

class FontLibrary : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Passive;

    /// The default font, tried in this order: family inside its file name.
    static constexpr std::string_view PRIMARY_FAMILY = "Noto Sans CJK SC";
    static constexpr std::string_view PRIMARY_FILE = "NotoSansCJK-Regular.ttc";
    static constexpr std::string_view SECONDARY_FAMILY = "WenQuanYi Micro Hei";
    static constexpr std::string_view SECONDARY_FILE = "wqy-microhei.ttc";

    explicit FontLibrary(Engine& engine);

    /// Loaded on first call from the search folders; nullptr (with one Error log line naming
    /// what was tried) when neither font is there. Later calls don't search again.
    std::shared_ptr<Font> DefaultFont();
    /// Replaces the default font; nullptr makes the next DefaultFont() search again.
    void SetDefaultFont(std::shared_ptr<Font> font);

    /// Searched for every font after the font's own fallbacks.
    void AddFallback(std::shared_ptr<Font> font) { atlas.AddFallback(std::move(font)); }
    void ClearFallbacks() { atlas.ClearFallbacks(); }
    const std::vector<std::shared_ptr<Font>>& Fallbacks() const { return atlas.Fallbacks(); }

    /// Makes `font` findable as `name`, replacing an earlier one of that name.
    void Register(std::string name, std::shared_ptr<Font> font);
    /// nullptr when nothing is registered under `name`.
    std::shared_ptr<Font> Find(std::string_view name) const;

    /// Folders searched (recursively) for the default font's files; by default the system
    /// and user font folders.
    void SetSearchFolders(std::vector<std::filesystem::path> folders);
    const std::vector<std::filesystem::path>& SearchFolders() const { return searchFolders; }
    /// The first file named `fileName` under `folders`; empty when there is none.
    static std::filesystem::path FindFontFile(const std::vector<std::filesystem::path>& folders,
                                              std::string_view fileName);

    GlyphAtlas& Atlas() { return atlas; }

private:
    std::shared_ptr<Font> LoadDefault();

    GlyphAtlas atlas;
    std::shared_ptr<Font> defaultFont;
    bool defaultSearched = false;
    std::vector<std::filesystem::path> searchFolders;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> named;
};

}  // namespace engine
