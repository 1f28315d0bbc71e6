/// Plays clips from a scene object: one main voice (Play/Stop, looping or not) plus
/// one-shots on top. Its voices stop when it is disabled or destroyed.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource() = default;
    /// A copy takes the settings, not the voices: it starts silent and plays on start again.
    AudioSource(const AudioSource& other);

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;  // set directly it is heard from the next frame; SetMute at once
    /// Plays `clip` when first enabled. A clip set only after Add (which enables an active
    /// object's source at once) plays on the source's first frame instead, unless Play,
    /// PlayDelayed or Stop was called before.
    bool playOnStart = true;
    float volume = 1;  // 0..1; a change is heard from the next frame

    /// (Re)starts `clip` on the main voice and cancels a pending delayed play. Does nothing
    /// without a clip; ignored with a warning while the source is disabled or inactive.
    void Play();
    /// Play() after `seconds` of real time, so a paused game (time scale 0) still hears it.
    /// A later Play, PlayDelayed or Stop, or disabling the source, cancels it.
    void PlayDelayed(float seconds);
    /// Stops the main voice, the one-shots and a pending delayed play.
    void Stop();
    /// Whether the main voice or any one-shot is sounding (a pending delayed play is not).
    bool IsPlaying() const;
    /// Plays `shot` once at volume * volumeScale beside the main voice, which keeps playing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale = 1);
    /// Sets `mute` and applies it to the playing voices at once (volume 0 while muted).
    void SetMute(bool value);

protected:
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class AudioSystem;
    /// Runs once per frame while enabled: a due delayed play, ended one-shots, volume changes.
    void Tick(AudioSystem& audio, double realDelta);
    bool CanPlay(const char* what) const;
    /// Stop() without counting as the caller's choice for playOnStart.
    void StopVoices();
    /// The volume a voice gets: 0..1, 0 while muted.
    float VolumeFor(float scale) const;
    void ApplyVolume(AudioSystem& audio);
    AudioSystem* FindSystem() const;

    struct OneShot {
        int voice = 0;
        float scale = 1;
    };
    int voice = 0;
    std::vector<OneShot> oneShots;
    double delayLeft = -1;      // real seconds until a delayed play; negative when none
    float appliedVolume = 0;    // what the main voice was last given, to spot field changes
    bool startHandled = false;  // playOnStart applies once, and not after an explicit call
};

}  // namespace engine
