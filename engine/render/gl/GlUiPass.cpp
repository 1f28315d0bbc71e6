/*
 * Walks the object tree of each canvas once per pass and turns its images, labels and raw images
 * into quads in a GlScreenBatch. Draw sets the engine, batch and font pointers that DrawTree,
 * DrawLabel and SyncAtlas read, so those helpers only work beneath a Draw call. Fades travel down
 * the recursion as two products, one for everything and one for text alone. Label layouts are kept
 * between passes and rebuilt when an input changes, and the glyph atlas is uploaded again when its
 * version moves.
 */
#include "engine/render/gl/GlUiPass.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/gl/GlScreenBatch.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiFrame.h"

namespace engine {

namespace {
// Layouts of labels that are gone are dropped this often (in passes).
constexpr long long SWEEP_INTERVAL = 600;

ScreenRect ToScreen(const UiRect::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Groups on one object multiply: 0.5 and 0.8 give 0.4. Disabled groups are ignored, and an object
// without any yields 1.
float GroupAlphaOn(const GameObject& object) {
    float alpha = 1;
    for (const CanvasGroup* group : object.GetAll<CanvasGroup>()) {
        if (group->Enabled()) alpha *= group->alpha;
    }
    return alpha;
}

/// How much a button on `object` that cannot be used fades the labels on it.
float ButtonTextAlphaOn(const GameObject& object) {
    float alpha = 1;
    for (const Button* button : object.GetAll<Button>()) {
        if (button->Enabled() && button->CurrentState() == Button::State::Disabled) {
            alpha *= button->disabledTextAlpha;
        }
    }
    return alpha;
}
}  // namespace

// Abandon zeroes the name, so destruction after the context is lost makes no GL call here.
GlUiPass::~GlUiPass() {
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
}

void GlUiPass::Draw(Engine& target, GlScreenBatch& into) {
    // Canvases join the event system as they are enabled: no event system, no canvases.
    const EventSystem* events = target.Find<EventSystem>();
    if (!events) return;
    engine = &target;
    batch = &into;
    // Looked up again by the first visible label of the pass, so a pass without text never asks
    // for the library.
    fonts = nullptr;
    for (Canvas* canvas : events->CanvasesInDrawOrder()) {
        const GameObject& root = canvas->Owner();
        DrawTree(root, UiFrame::ForCanvas(*canvas), EffectiveAlpha(root), ButtonTextAlphaOn(root));
    }
    if (++passes % SWEEP_INTERVAL == 0) {
        // The map is keyed by address and must not dereference a key, as the label may be gone;
        // the expired token tells.
        std::erase_if(texts, [](const auto& entry) { return entry.second.token.expired(); });
        pictures.Sweep();
    }
}

void GlUiPass::DrawTree(const GameObject& object, const UiFrame& frame, float alpha,
                        float textAlpha) {
    if (alpha <= 0) return;  // a faded-out group hides its whole subtree
    for (const auto& component : object.Components()) {
        // Skips this component only; the object's children are still visited below.
        if (!component->Enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            Color color = image->DrawnColor();
            color.a *= alpha;
            ScreenRect rect = ToScreen(frame.ScreenRect());
            switch (image->shape) {
                case Image::Shape::Rect:
                    batch->DrawScreenRect(rect, color);
                    break;
                case Image::Shape::Rounded:
                    // The smaller scale keeps corners circular: a radius of 10 under scale (2,
                    // -1.5) becomes 15 pixels, the absolute value covering mirrored frames.
                    batch->DrawRoundedRect(rect,
                                           image->cornerRadius * std::min(std::fabs(frame.scale.x),
                                                                          std::fabs(frame.scale.y)),
                                           color);
                    break;
                case Image::Shape::Circle:
                    batch->DrawEllipse(rect, color);
                    break;
            }
        } else if (const auto* label = dynamic_cast<const Label*>(component.get())) {
            DrawLabel(*label, frame, alpha * textAlpha);
        } else if (const auto* raw = dynamic_cast<const RawImage*>(component.get())) {
            Color tint = raw->color;
            tint.a *= alpha;
            if (tint.a > 0) {
                batch->DrawPictureQuad(ToScreen(frame.ScreenRect()), {}, tint,
                                       pictures.TextureFor(*raw));
            }
        }
    }
    for (const Transform* child : object.transform.Children()) {
        const GameObject& go = child->Owner();
        if (!go.ActiveInHierarchy()) continue;
        // With alpha 0.5 here, a child group of 0.5 passes on 0.25; a disabled button there with
        // text alpha 0.4 leaves its labels at 0.1 while images stay at 0.25.
        DrawTree(go, frame.Child(go), alpha * GroupAlphaOn(go), textAlpha * ButtonTextAlphaOn(go));
    }
}

void GlUiPass::DrawLabel(const Label& label, const UiFrame& frame, float alpha) {
    if (label.text.empty() || label.color.a * alpha <= 0) return;
    if (!fonts) fonts = &engine->Get<FontLibrary>();
    std::shared_ptr<Font> font = label.font.empty() ? nullptr : fonts->Find(label.font);
    if (!font) font = fonts->DefaultFont();
    if (!font) return;  // the library has already said why

    ScreenRect rect = ToScreen(frame.ScreenRect());
    float sizePx = label.fontSize * std::fabs(frame.scale.y);
    int align = static_cast<int>(label.alignment);
    GlyphAtlas& atlas = fonts->Atlas();

    // A label seen for the first time gets an empty entry, whose expired token forces a layout.
    CachedText& cached = texts[&label];
    // Comparing tokens catches a new label at a dead one's address. The expiry test comes first
    // because two expired tokens would both lock to null and look equal.
    bool fresh = !cached.token.expired() && cached.token.lock() == label.Token().lock() &&
                 cached.text == label.text && cached.sizePx == sizePx &&
                 cached.boxWidth == rect.width && cached.boxHeight == rect.height &&
                 cached.align == align && cached.fontId == font->Id() &&
                 cached.layout.atlasGeneration == atlas.Generation();
    if (!fresh) {
        cached = {label.Token(),
                  label.text,
                  sizePx,
                  rect.width,
                  rect.height,
                  align,
                  font->Id(),
                  LayoutText(*fonts, *font, label.text, sizePx, rect.width, rect.height, align)};
    }
    // Must follow the layout, so that atlas changes it caused are uploaded before the quads are
    // drawn.
    SyncAtlas();

    Color color = label.color;
    color.a *= alpha;
    // Glyph positions are relative to the rectangle, so moving a label without resizing it reuses
    // the layout.
    for (const PlacedGlyph& g : cached.layout.glyphs) {
        // Glyphs rasterised at the drawn size stay sharp only on whole pixels.
        batch->DrawTexturedQuad(
            {std::round(rect.x + g.x), std::round(rect.y + g.y), g.width, g.height},
            {g.u0, g.v0, g.u1, g.v1}, color, atlasTexture);
    }
}

void GlUiPass::SyncAtlas() {
    const GlyphAtlas& atlas = fonts->Atlas();
    if (atlasTexture && atlas.Version() == atlasVersion) return;
    batch->Flush();
    if (!atlasTexture) {
        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        // GL's default minifying filter needs mipmaps, which this texture lacks.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
    }
    // Rows are one byte per texel without padding; at the default alignment of 4, a width of 510
    // would be read as 512 bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Respecifies the whole image, so a changed atlas size needs no separate path.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.Pixels().data());
    atlasVersion = atlas.Version();
}

}  // namespace engine
