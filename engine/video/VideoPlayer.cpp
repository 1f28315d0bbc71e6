/*
 * Runs one playback as a small state machine. Play resets the state, registers with the
 * VideoSystem and opens the decoder; Advance then moves the clock and pulls pictures until one is
 * not yet due, and Finish or Fail closes the pass. An error met inside Play is parked in
 * pendingError, which a later Advance turns into Fail. Except between looping passes, Stop runs
 * before listeners are called, so a listener may call Play again.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoSystem.h"

namespace engine {

namespace {
// Pictures whose start lies this close past the clock are shown now (frame sums drift).
constexpr double DUE_EPSILON = 1e-6;
// Used when the file gives no rate: each picture then lasts 1/30 s, about 0.033 s.
constexpr double FALLBACK_FRAME_RATE = 30;

bool LooksLikeAddress(const std::string& path) {
    return path.find("://") != std::string::npos;
}
}  // namespace

// Copies the settings only. The copy starts idle, unregistered and without listeners, even when
// `other` is playing.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      clip(other.clip),
      path(other.path),
      looping(other.looping),
      picture(other.picture),
      playSound(other.playSound),
      trackSource(other.trackSource) {}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::RouteTrack(int track, AudioSource* source) {
    if (track != 0) {
        Log::Warning("VideoPlayer: only sound track 0 can be routed, not " + std::to_string(track));
        return false;
    }
    trackSource = source;
    return true;
}

std::string VideoPlayer::ClipName() const {
    if (clip) return clip->name;
    return path;
}

void VideoPlayer::Play() {
    Stop();
    VideoSystem& system = GetEngine().Get<VideoSystem>();
    playing = true;
    playFrame = GetEngine().time.frame;
    clock = 0;
    shown = 0;
    pendingError.clear();
    // Comes before the checks below because Advance is what reports pendingError; an unregistered
    // player would never raise `failed`.
    system.Register(*this);

    if (!IsActiveAndEnabled()) {
        pendingError = "cannot play on a disabled or inactive object";
        return;
    }
    std::shared_ptr<VideoClip> chosen = clip;
    if (!chosen) {
        if (path.empty()) {
            pendingError = "has neither a clip nor a path";
            return;
        }
        if (LooksLikeAddress(path)) {
            pendingError = "plays local files only, not " + path;
            return;
        }
        // The decoder that reads the file's facts goes on to play it.
        std::string error;
        *decoder = VideoDecoder::Open(path, error);
        if (!*decoder) {
            Log::Error("VideoClip: " + error);
            pendingError = "cannot open " + path;
            return;
        }
        chosen = VideoClip::FromDecoder(**decoder, path);
    }
    *playingClip = chosen;
    const double length = chosen->length;
    // A 10 s clip may run to 12 s. Finish winds the clock back, so the limit holds for each pass,
    // not for the whole loop.
    limit = (length > 0 ? length + WATCHDOG_GRACE : WATCHDOG_UNKNOWN_LENGTH);
    // Only a set `clip` gets here without a decoder; the path branch has already opened one.
    if (!*decoder) {
        std::string error;
        *decoder = VideoDecoder::Open(chosen->path, error);
        if (!*decoder) {
            pendingError = error;
            return;
        }
    }
    StartPass();
    frameTime = 1.0 / ((*decoder)->Info().frameRate > 0 ? (*decoder)->Info().frameRate
                                                        : FALLBACK_FRAME_RATE);
    *sound = playSound && trackSource ? chosen->Sound() : nullptr;
    StartSound();
}

void VideoPlayer::StartPass() {
    pictureWaiting = false;
    atEnd = false;
    passEnd = 0;
}

void VideoPlayer::StartSound() {
    AudioSource* source = trackSource.Get();
    if (!*sound || !source) return;
    source->clip = *sound;
    // The player restarts the sound itself on each pass, which keeps it in step with the pictures.
    source->loop = false;
    source->Play();
}

void VideoPlayer::StopSound() {
    AudioSource* source = trackSource.Get();
    // A source that has been given another clip since is left running.
    if (source && *sound && source->clip == *sound) source->Stop();
}

void VideoPlayer::Stop() {
    if (!playing) return;
    playing = false;
    StopSound();
    decoder->reset();
    playingClip->reset();
    pendingError.clear();
    if (VideoSystem* system = GetEngine().Find<VideoSystem>()) system->Unregister(*this);
}

void VideoPlayer::Fail(const std::string& reason) {
    const std::string message = "VideoPlayer: " + ClipName() + " " + reason;
    Log::Warning(message);
    Stop();
    failed.Invoke(*this, message);
}

void VideoPlayer::Finish() {
    if (looping) {
        std::string error;
        // With the clock at 10.05 and the pass ending at 10, the next pass starts at 0.05. The
        // clamp covers a clock that DUE_EPSILON let through just short of passEnd.
        clock = std::max(0.0, clock - passEnd);  // keeps the phase of the next pass
        if (!(*decoder)->Rewind(error)) {
            Fail(error);
            return;
        }
        StartPass();
        StopSound();
        StartSound();
        // Last on purpose: a listener may call Stop or Play, which drops the decoder.
        ended.Invoke(*this);
        return;
    }
    Stop();
    ended.Invoke(*this);
}

void VideoPlayer::Advance(double realDelta) {
    if (GetEngine().time.frame <= playFrame) return;
    if (!pendingError.empty()) {
        // Copied because Fail takes a reference and the member is emptied before the message is
        // built.
        const std::string reason = pendingError;
        pendingError.clear();
        Fail(reason);
        return;
    }
    // The first step shows the first picture; later ones move the clock on first.
    if (GetEngine().time.frame > playFrame + 1) clock += realDelta;
    if (clock > limit) {
        Fail("ran past its length; stopped by the watchdog");
        return;
    }
    VideoDecoder& d = **decoder;
    RawImage* target = picture.Get();
    // Catches up after a slow frame: at 30 pictures a second, a step of 0.1 s takes in about
    // three, each counted and written, and the last stays visible.
    while (!atEnd) {
        if (!pictureWaiting) {
            std::string error;
            switch (d.Next(pictureAt, error)) {
                case VideoDecoder::Result::Picture:
                    pictureWaiting = true;
                    break;
                case VideoDecoder::Result::End:
                    atEnd = true;
                    continue;
                case VideoDecoder::Result::Failed:
                    Fail(error);
                    return;
            }
        }
        // The picture stays in the decoder, and pictureWaiting keeps the next step from decoding
        // past it.
        if (pictureAt > clock + DUE_EPSILON) break;
        pictureWaiting = false;
        ++shown;
        passEnd = std::max(passEnd, pictureAt + frameTime);
        if (target) {
            d.ConvertTo(target->BeginWrite(d.Info().width, d.Info().height));
            target->EndWrite();
        }
    }
    // The last picture keeps its full frameTime before the pass ends. Without any pictures passEnd
    // is 0, so the pass ends at once.
    if (atEnd && clock + DUE_EPSILON >= passEnd) Finish();
}

// Ends the playback silently; enabling the component again does not resume it.
void VideoPlayer::OnDisabled() {
    Stop();
}

void VideoPlayer::OnDestroyed() {
    Stop();
}

}  // namespace engine
