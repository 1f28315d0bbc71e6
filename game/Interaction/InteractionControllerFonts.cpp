#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Label.h"
#include "game/Interaction/InteractionController.h"

void InteractionController::FixAllFonts() {
    engine::FontLibrary& fonts = GetEngine().Get<engine::FontLibrary>();
    // A label names its font; the empty name is the library's default font.
    std::string fontName = uiFont;
    std::shared_ptr<engine::Font> font = fontName.empty() ? nullptr : fonts.Find(fontName);
    if (!font) {
        fontName.clear();
        font = fonts.DefaultFont();
    }
    if (!font) {
        engine::Log::Warning("SDF font not found!");
        return;
    }
    font->ClearFallbacks();
    // The atlas is always dynamic: glyphs a label needs are rasterised on first use.
    for (engine::Label* label : GetEngine().FindAll<engine::Label>()) {
        label->font = fontName;
    }
    fonts.ClearFallbacks();
    fonts.AddFallback(font);
    const engine::GlyphAtlas& atlas = fonts.Atlas();
    engine::Log::Info("Fonts fixed: " + (fontName.empty() ? font->Family() : fontName) +
                      " atlas=" + std::to_string(atlas.Width()) + "x" +
                      std::to_string(atlas.Height()) + " mode=Dynamic");
}
