/*
 * Synthesises the game's sounds from numbers: melodies are lists of pitch and length pairs, sweeps
 * glide from one pitch to another. Nothing is cached here, so each call makes its clips anew.
 */
#include "game/scenes/Sounds.h"

#include "engine/audio/AudioClip.h"

namespace scenes {

std::vector<std::shared_ptr<engine::AudioClip>> CoinSounds() {
    // Each chime rises by the same step, about a third in frequency (988 to 1319, 880 to 1175), so
    // whichever is picked sounds related to the others.
    return {engine::AudioClip::Melody("Coin1", {{988, 0.06f}, {1319, 0.12f}}, 0.35f),
            engine::AudioClip::Melody("Coin2", {{1047, 0.06f}, {1397, 0.12f}}, 0.35f),
            engine::AudioClip::Melody("Coin3", {{880, 0.06f}, {1175, 0.12f}}, 0.35f)};
}

std::shared_ptr<engine::AudioClip> FlySound() {
    return engine::AudioClip::Sweep("Fly", 260, 880, 0.7f, 0.4f);
}

std::shared_ptr<engine::AudioClip> BossMusic() {
    std::vector<std::pair<float, float>> notes;
    const float bass[] = {110, 110, 131, 98, 110, 147, 131, 98};
    // Doubling a frequency raises it an octave: 110 is followed by 220. Eight pairs of 0.18 + 0.12
    // make a phrase 2.4 long.
    for (float f : bass) {
        notes.push_back({f, 0.18f});
        notes.push_back({f * 2, 0.12f});
    }
    return engine::AudioClip::Melody("BossMusic", notes, 0.3f);
}

std::shared_ptr<engine::AudioClip> HomeMusic() {
    std::vector<std::pair<float, float>> notes;
    const float tune[] = {523, 659, 784, 659,  587, 698, 880, 698,
                          523, 659, 784, 1047, 988, 784, 659, 587};
    for (float f : tune) notes.push_back({f, 0.3f});
    return engine::AudioClip::Melody("HomeMusic", notes, 0.2f);
}

CharacterVoices HomeVoices() {
    using engine::AudioClip;
    return {AudioClip::Melody("Crying", {{660, 0.25f}, {590, 0.25f}, {520, 0.4f}}, 0.35f),
            AudioClip::Sweep("Hey", 440, 880, 0.18f, 0.4f),
            AudioClip::Melody("Kick", {{196, 0.06f}, {392, 0.1f}}, 0.45f),
            AudioClip::Sweep("Roar", 300, 120, 0.5f, 0.4f),
            AudioClip::Melody("Smile", {{784, 0.08f}, {988, 0.08f}, {1175, 0.14f}}, 0.35f)};
}

std::shared_ptr<engine::AudioClip> RunMusic() {
    std::vector<std::pair<float, float>> notes;
    const float line[] = {330, 392, 440, 392, 494, 440, 392, 330, 294, 330, 392, 440};
    // Halving drops an octave, so 330 is answered by 165; twelve pairs of 0.24 last 2.88.
    for (float f : line) {
        notes.push_back({f, 0.16f});
        notes.push_back({f / 2, 0.08f});
    }
    return engine::AudioClip::Melody("ZubbaFastRun", notes, 0.22f);
}

std::shared_ptr<engine::AudioClip> DeathMusic() {
    // The lengths add up to 1.4; changing them also changes when the run goes home.
    return engine::AudioClip::Melody("Death",
                                     {{392, 0.25f}, {330, 0.25f}, {262, 0.3f}, {196, 0.6f}}, 0.4f);
}

}  // namespace scenes
