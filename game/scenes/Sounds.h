/// Clips synthesised for the scenes (no audio files ship with the game).
#pragma once

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}

namespace scenes {

/// Short rising chimes, one picked at random per coin.
std::vector<std::shared_ptr<engine::AudioClip>> CoinSounds();
std::shared_ptr<engine::AudioClip> FlySound();
std::shared_ptr<engine::AudioClip> BossMusic();
/// The run's music loop; its name holds "ZubbaFastRun", which the death handler looks for.
std::shared_ptr<engine::AudioClip> RunMusic();
/// A falling phrase played at the runner's real death; its length times the way home.
std::shared_ptr<engine::AudioClip> DeathMusic();

/// The home screen's gentle music loop.
std::shared_ptr<engine::AudioClip> HomeMusic();
/// The home characters' voices for the tap reactions.
struct CharacterVoices {
    std::shared_ptr<engine::AudioClip> crying, hey, kick, roar, smile;
};
CharacterVoices HomeVoices();

}  // namespace scenes
