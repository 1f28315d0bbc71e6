/*
 * Keeps the fonts a program can ask for: a default one and others registered by name. The default
 * is loaded lazily: DefaultFont calls LoadDefault, which looks for each candidate file with
 * FindFontFile and opens it through Font::Load. The outcome is remembered, failure included, until
 * SetDefaultFont changes it. New search folders therefore matter only to a search that hasn't run
 * yet.
 */
#include "engine/text/FontLibrary.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::vector<std::filesystem::path> SystemFontFolders() {
    std::vector<std::filesystem::path> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.push_back(std::filesystem::path(home) / ".local/share/fonts");
        folders.push_back(std::filesystem::path(home) / ".fonts");
    }
    return folders;
}

}  // namespace

FontLibrary::FontLibrary(Engine& engine) : Service(engine), searchFolders(SystemFontFolders()) {}

std::shared_ptr<Font> FontLibrary::DefaultFont() {
    if (!defaultFont && !defaultSearched) {
        // Set before loading, so a failed search is remembered too and neither the folder walk nor
        // its error log repeats on every call.
        defaultSearched = true;
        defaultFont = LoadDefault();
    }
    return defaultFont;
}

void FontLibrary::SetDefaultFont(std::shared_ptr<Font> font) {
    defaultFont = std::move(font);
    // A null font clears the flag as well, which is what lets the next DefaultFont() search again.
    defaultSearched = defaultFont != nullptr;
}

void FontLibrary::Register(std::string name, std::shared_ptr<Font> font) {
    named[std::move(name)] = std::move(font);
}

std::shared_ptr<Font> FontLibrary::Find(std::string_view name) const {
    // The map's std::less<> comparator accepts a string_view directly, so no temporary string is
    // built.
    auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
}

void FontLibrary::SetSearchFolders(std::vector<std::filesystem::path> folders) {
    searchFolders = std::move(folders);
}

std::filesystem::path FontLibrary::FindFontFile(const std::vector<std::filesystem::path>& folders,
                                                std::string_view fileName) {
    namespace fs = std::filesystem;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        // With an error code passed in, a missing folder sets `ec` instead of throwing, and the
        // loop below is skipped.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                            ec);
        // A broken entry ends only that folder's walk; the other folders are still searched.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path();
        }
    }
    return {};
}

std::shared_ptr<Font> FontLibrary::LoadDefault() {
    struct Choice {
        std::string_view family;
        std::string_view file;
    };
    const Choice choices[] = {{PRIMARY_FAMILY, PRIMARY_FILE}, {SECONDARY_FAMILY, SECONDARY_FILE}};
    std::string tried;
    for (const Choice& choice : choices) {
        if (!tried.empty()) tried += "; ";
        // `tried` collects every attempt with its reason for failing, so the final message
        // explains all of them, as in "'A' in a.ttc (file not found); 'B' in b.ttc".
        tried.append("'").append(choice.family).append("' in ").append(choice.file);
        const std::filesystem::path file = FindFontFile(searchFolders, choice.file);
        if (file.empty()) {
            tried += " (file not found)";
            continue;
        }
        std::string error;
        if (auto font = Font::Load(file, choice.family, Font::DEFAULT_PIXEL_SIZE, error)) {
            // A success with the second choice still warns, and `tried` then includes why the
            // first one failed.
            if (choice.family != PRIMARY_FAMILY) {
                Log::Warning("text: using fallback default font: tried " + tried);
            }
            return font;
        }
        tried.append(" (").append(error).append(")");
    }
    std::string folders;
    for (const auto& folder : searchFolders) {
        folders.append(folders.empty() ? "" : ", ").append(folder.string());
    }
    Log::Error("text: no default font: tried " + tried + " under " +
               (folders.empty() ? std::string("no folders") : folders));
    return nullptr;
}

}  // namespace engine
