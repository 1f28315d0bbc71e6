/// Draws the UI: every enabled top-level Canvas in draw order, each tree in hierarchy order
/// (parents under their children), Images as filled shapes and Labels as glyph quads from
/// the text module's atlas, RawImages as textured quads, all faded by the CanvasGroups above
/// them.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/gl/GlRawImageCache.h"
#include "engine/text/TextLayout.h"

namespace engine {

class Engine;
class FontLibrary;
class GameObject;
class GlScreenBatch;
class Label;
struct UiFrame;

class GlUiPass {
public:
    GlUiPass() = default;
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    /// Forgets the atlas texture without touching GL (its context is already gone).
    void Abandon() {
        atlasTexture = 0;
        pictures.Abandon();
    }
    const GlRawImageCache& Pictures() const { return pictures; }

    /// Adds the UI to `batch`, which must be between Begin and End.
    void Draw(Engine& engine, GlScreenBatch& batch);

private:
    struct CachedText {
        std::weak_ptr<const void> token;
        std::string text;
        float sizePx = 0, boxWidth = 0, boxHeight = 0;
        int align = 0;
        std::uint32_t fontId = 0;
        TextLayout layout;
    };

    /// `textAlpha` multiplies into labels only (on top of `alpha`): a disabled button's fade.
    void DrawTree(const GameObject& object, const UiFrame& frame, float alpha, float textAlpha);
    void DrawLabel(const Label& label, const UiFrame& frame, float alpha);
    /// Brings the GPU copy of the atlas up to date, drawing what was batched with the old
    /// pixels first.
    void SyncAtlas();

    Engine* engine = nullptr;
    GlScreenBatch* batch = nullptr;
    FontLibrary* fonts = nullptr;
    GLuint atlasTexture = 0;
    int atlasVersion = -1;
    std::unordered_map<const Label*, CachedText> texts;
    long long passes = 0;
    GlRawImageCache pictures;
};

}  // namespace engine
