// Costs of drawing text: laying out a changed label, rasterising a glyph seen for the first
// time, and opening the default font at start-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

namespace {

std::shared_ptr<engine::Font> OpenDefault() {
    const auto file =
        engine::FontLibrary::FindFontFile({"/usr/share/fonts"}, engine::FontLibrary::PRIMARY_FILE);
    return engine::Font::Load(file, engine::FontLibrary::PRIMARY_FAMILY);
}

// A HUD label re-laid out whenever its number changes; its glyphs are already in the atlas.
void BM_TextLayoutHudLabel(benchmark::State& state) {
    auto font = OpenDefault();
    if (!font) return state.SkipWithError("no default font");
    engine::GlyphAtlas atlas;
    const char* label = "石头: 1234   120米 / 340米";
    engine::LayoutText(atlas, *font, label, 36, 400, 80, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::LayoutText(atlas, *font, label, 36, 400, 80, 4));
    }
}
BENCHMARK(BM_TextLayoutHudLabel)->Repetitions(5)->ReportAggregatesOnly(true);

// A help page: a few hundred characters wrapped into a narrow panel.
void BM_TextLayoutWrappedParagraph(benchmark::State& state) {
    auto font = OpenDefault();
    if (!font) return state.SkipWithError("no default font");
    engine::GlyphAtlas atlas;
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += "移动速度系统跳跃滑铲无敌幽灵飞行暂停动画金币道具预制体参数初始安全区, run fast! ";
    }
    engine::LayoutText(atlas, *font, text, 28, 480, 900, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::LayoutText(atlas, *font, text, 28, 480, 900, 0));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextLayoutWrappedParagraph)->Repetitions(5)->ReportAggregatesOnly(true);

// A glyph not seen before: FreeType rendering at 48 px plus packing. Walks the common
// ideographs so every fetch is new (the atlas clears itself as it fills).
void BM_TextRasteriseNewGlyph(benchmark::State& state) {
    auto font = OpenDefault();
    if (!font) return state.SkipWithError("no default font");
    engine::GlyphAtlas atlas;
    char32_t next = 0x4E00;
    for (auto _ : state) {
        benchmark::DoNotOptimize(atlas.Get(*font, next));
        // Only a whole new generation makes old code points new again.
        if (++next > 0x9FA5) {
            next = 0x4E00;
            atlas.Clear();
        }
    }
}
BENCHMARK(BM_TextRasteriseNewGlyph)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TextOpenDefaultFont(benchmark::State& state) {
    for (auto _ : state) {
        auto font = OpenDefault();
        if (!font) return state.SkipWithError("no default font");
        benchmark::DoNotOptimize(font.get());
    }
}
BENCHMARK(BM_TextOpenDefaultFont)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
