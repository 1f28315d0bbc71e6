/// Plays a video clip (or a local file path) on the engine's unscaled clock, so it runs on
/// while the time scale is 0 and a headless run stays reproducible. Pictures go to a
/// RawImage, the first sound track to a routed AudioSource. Every play ends in exactly one
/// `ended` (per loop when looping) or one `failed`: a file that cannot be played fails on
/// the next frame, and a watchdog fails a playback that overruns the clip's length.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoEvent.h"

namespace engine {

class AudioClip;
class AudioSource;
class RawImage;
class VideoClip;
class VideoSystem;

class VideoPlayer : public Component {
public:
    /// Extra real seconds past the clip's length before the watchdog fails the playback.
    static constexpr double WATCHDOG_GRACE = 2;
    /// The watchdog's limit when the clip's length is unknown.
    static constexpr double WATCHDOG_UNKNOWN_LENGTH = 30;

    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    /// Played when set; otherwise `path`, a local file (no network addresses).
    std::shared_ptr<VideoClip> clip;
    std::string path;
    bool looping = false;
    /// Where the pictures go; without one the frames are still decoded and counted.
    Ref<RawImage> picture;
    /// Whether the sound track is played, through the source routed to track 0.
    bool playSound = false;

    /// Routes sound track `track` to `source`; only track 0 exists. False otherwise.
    bool RouteTrack(int track, AudioSource* source);
    AudioSource* TrackSource() const { return trackSource.Get(); }

    /// Starts from the beginning (a playing video restarts). Failures are reported through
    /// `failed` on the next frame, never from inside Play.
    void Play();
    /// Stops without any notification.
    void Stop();
    /// Between Play and the end, an error or Stop (a play that is about to fail is not).
    bool IsPlaying() const { return playing && pendingError.empty(); }

    /// Real seconds played in the current pass; the picture shown is the one due then.
    double Time() const { return clock; }
    /// Pictures shown since Play (all passes when looping).
    long long FramesShown() const { return shown; }

    /// Raised at the end of the video (and at the end of each pass when looping).
    VideoEvent<VideoPlayer&> ended;
    /// Raised with a reason when the video cannot be played or overruns; playback stops.
    VideoEvent<VideoPlayer&, const std::string&> failed;

protected:
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class VideoSystem;
    /// One step of `realDelta` seconds, run by the VideoSystem once a frame while playing.
    void Advance(double realDelta);
    /// Clears what the last pass through the clip left; the decoder is at its start.
    void StartPass();
    void StartSound();
    void StopSound();
    void Fail(const std::string& reason);
    void Finish();
    std::string ClipName() const;

    Ref<AudioSource> trackSource;
    NotCopied<std::unique_ptr<VideoDecoder>> decoder;
    NotCopied<std::shared_ptr<VideoClip>> playingClip;
    NotCopied<std::shared_ptr<AudioClip>> sound;
    std::string pendingError;
    bool playing = false;
    long long playFrame = 0;      // the frame Play ran in; playback starts on the next one
    bool pictureWaiting = false;  // decoded, not yet due
    bool atEnd = false;           // the decoder has no more pictures this pass
    double pictureAt = 0;
    double passEnd = 0;  // where the last shown picture ends
    double clock = 0;
    double frameTime = 0;
    double limit = 0;
    long long shown = 0;
};

}  // namespace engine
