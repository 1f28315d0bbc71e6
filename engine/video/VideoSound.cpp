/*
 * Pulls decoded frames from a MediaStream one by one and appends each, converted by a resampler,
 * to the samples of a single clip. After the last frame the resampler is drained once more. A
 * failure on the way drops the partial clip and returns nullptr with `error` set.
 */
#include "engine/video/VideoSound.h"

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/video/MediaStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace engine {

namespace {
// Longer tracks than this are not kept in memory: a revive clip lasts seconds.
constexpr double MAX_SECONDS = 600;

// Frees the context on every return path, including a failed set-up.
struct Resampler {
    SwrContext* context = nullptr;
    ~Resampler() { swr_free(&context); }
};

// Converts one decoded frame (or, with none, what the resampler still holds) onto `out`.
bool Resample(SwrContext* resampler, const AVFrame* frame, std::vector<std::int16_t>& out) {
    const int inCount = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples still buffered from earlier calls. The vector grows by
    // it and is then cut to what was made: room for 1100 with 1024 made leaves 1024 new samples.
    const int room = swr_get_out_samples(resampler, inCount);
    if (room <= 0) return true;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(room));
    // Taken after the resize, which may move the buffer. Mono output has one plane, so one pointer
    // is enough.
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + at);
    const int made = swr_convert(
        resampler, &target, room,
        frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inCount);
    if (made < 0) return false;
    out.resize(at + static_cast<size_t>(made));
    return true;
}
}  // namespace

std::shared_ptr<AudioClip> DecodeVideoSound(const std::filesystem::path& path, std::string name,
                                            std::string& error) {
    std::unique_ptr<MediaStream> media = MediaStream::Open(path, MediaStream::Kind::Sound, error);
    if (!media) return nullptr;
    const std::string file = path.string();
    AVCodecContext* codec = media->codec;
    Resampler r;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // The resampler needs a valid input layout; a stream that names no channels is taken as mono.
    if (codec->ch_layout.nb_channels <= 0) av_channel_layout_default(&codec->ch_layout, 1);
    if (swr_alloc_set_opts2(&r.context, &mono, AV_SAMPLE_FMT_S16, AudioClip::DEFAULT_SAMPLE_RATE,
                            &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(r.context) < 0) {
        error = "cannot convert the sound of " + file;
        return nullptr;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = AudioClip::DEFAULT_SAMPLE_RATE;
    // Counted in samples, which for mono is seconds times rate.
    const auto limit = static_cast<size_t>(MAX_SECONDS * AudioClip::DEFAULT_SAMPLE_RATE);
    for (;;) {
        std::string failure;
        const MediaStream::Result got = media->Next(failure);
        if (got == MediaStream::Result::End) break;
        if (got == MediaStream::Result::Failed) {
            error = "the sound of " + file + ": " + failure;
            return nullptr;
        }
        if (!Resample(r.context, media->frame, clip->samples)) {
            error = "cannot convert the sound of " + file;
            return nullptr;
        }
        // Checked after each frame, so an overlong track is given up early instead of being
        // decoded to its end.
        if (clip->samples.size() > limit) {
            error = file + " has a sound track longer than it may keep in memory";
            return nullptr;
        }
    }
    // Rate conversion holds back a few samples; without this call the clip would lose its tail.
    Resample(r.context, nullptr, clip->samples);  // what the resampler still holds
    return clip;
}

}  // namespace engine
