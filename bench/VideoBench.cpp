// The revive video: one picture decoded, converted to RGBA and uploaded as a texture; and
// the whole window's frame rate offscreen at 540x960 while the clip plays over the run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "GlBenchSupport.h"
#include "engine/core/Time.h"
#include "engine/render/gl/GlRawImageCache.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

namespace {

const char* const REVIVE_CLIP = PARKOUR_ASSET_DIR "/video/revive.mp4";

/// Decodes the next picture, from the start again after the last one.
bool NextPicture(engine::VideoDecoder& decoder, benchmark::State& state) {
    std::string error;
    double at = 0;
    auto result = decoder.Next(at, error);
    if (result == engine::VideoDecoder::Result::End) {
        if (!decoder.Rewind(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        result = decoder.Next(at, error);
    }
    if (result != engine::VideoDecoder::Result::Picture) {
        state.SkipWithError(("no picture: " + error).c_str());
        return false;
    }
    return true;
}

void BM_VideoFrameDecodeConvertUpload(benchmark::State& state) {
    const bool upload = state.range(0) != 0;
    std::unique_ptr<engine::Window> window;
    if (upload) {
        window = benchsupport::OpenBenchWindow(state, "video bench");
        if (!window) return;
    }
    std::string error;
    auto decoder = engine::VideoDecoder::Open(REVIVE_CLIP, error);
    if (!decoder) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Engine e;  // the raw image lives on an object, as in the game
    auto* image = e.CreateObject("Picture")->Add<engine::RawImage>();
    {
        engine::GlRawImageCache textures;
        const engine::VideoInfo& info = decoder->Info();
        for (auto _ : state) {
            if (!NextPicture(*decoder, state)) break;
            decoder->ConvertTo(image->BeginWrite(info.width, info.height));
            image->EndWrite();
            if (upload) {
                benchmark::DoNotOptimize(textures.TextureFor(*image));
                glFinish();
            }
        }
        state.counters["width"] = info.width;
        state.counters["height"] = info.height;
    }
}
BENCHMARK(BM_VideoFrameDecodeConvertUpload)
    ->ArgName("upload")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RenderRunSceneWhileTheReviveVideoPlays(benchmark::State& state) {
    benchsupport::DrawnRunScene scene = benchsupport::OpenRunScene(state, "video run bench", 9);
    if (!scene) return;
    engine::Engine& e = *scene.engine;
    for (int i = 0; i < 144 * 3; ++i) e.Frame(engine::TimeState::DEFAULT_STEP);
    engine::GameObject* screen = e.FindPath("Canvas");
    // The player's object starts inactive: look among inactive children too.
    engine::VideoPlayer* player =
        screen ? screen->GetInChildren<engine::VideoPlayer>(true) : nullptr;
    if (!player) {
        state.SkipWithError("no revive video in the run scene");
        return;
    }
    // As in a revive: the picture over the frozen run, played for as long as we measure.
    player->Owner().SetActive(true);
    player->looping = true;
    player->Play();
    e.time.scale = 0;
    const long long uploadsBefore = scene.backend->PictureUploads();
    for (auto _ : state) scene.Frame();
    benchsupport::ReportFrames(state, *scene.backend);
    state.counters["uploadsPerFrame"] =
        static_cast<double>(scene.backend->PictureUploads() - uploadsBefore) /
        static_cast<double>(std::max<long long>(state.iterations(), 1));
}
BENCHMARK(BM_RenderRunSceneWhileTheReviveVideoPlays)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
