/*
 * Turns clips into SDL_mixer chunks and plays them on mixer channels, handing callers voice ids
 * instead of channel numbers. Open starts ALSA's error handler, SDL audio and the mixer in that
 * order, and the destructor undoes the last two in reverse. Play gets its chunk from a cache keyed
 * by clip address, picks an idle channel and records the new id in channelVoice, which the later
 * calls search to get from voice back to channel. Update drops cached chunks whose clips are gone.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Set once the mixer has opened and cleared at the end of the destructor, so a failed Open leaves
// it false and a later one may try again.
bool mixerOpen = false;

// Maps 0..1 onto the mixer's 0..MIX_MAX_VOLUME (128): 0.5 gives 64, and 2.0 is clamped to 128.
int MixVolume(float volume) {
    const float v = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN counts as silent
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// Low byte first, as WAV wants it whatever the host's byte order: 88200 (0x00015888) is written as
// 88 58 01 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Copies exactly four characters without the terminator, so a tag must have at least four; "fmt "
// needs its trailing space.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// A mono 16-bit WAV in memory: the mixer's loader then converts it to the device's format
// and rate, whatever the device ended up with.
std::vector<std::uint8_t> ToWav(const AudioClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // the 8-byte data header. 1000 samples make 2000 data bytes, so 2036 here and 2044 in all.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, rate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // mono 16-bit and must change together with the channel count or sample size.
    PutU32(out, rate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : clip.samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

// ALSA prints every failed step of a device search to stderr, about ten lines when there is no
// sound card; SDL's own error says enough.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void SayNoSound(const std::string& why) {
    Log::Warning("audio: no sound device, the game plays without sound (" + why + ")");
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    if (mixerOpen) {
        Log::Warning("audio: the SDL mixer is already open; keeping silent output");
        return nullptr;
    }
    // Installed before SDL's audio starts, because the device search it is meant to quieten can
    // begin there.
    snd_lib_error_set_handler(&DropAlsaMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SayNoSound(std::string("SDL audio: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::DEFAULT_SAMPLE_RATE, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SayNoSound(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixerOpen = true;
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    // Sized by the number of channels the mixer granted, so that every index into channelVoice is
    // a real channel.
    backend->channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(CHANNELS)), 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Playback stops before the chunks are freed, and they are freed while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : chunks) {
        if (cached.chunk) Mix_FreeChunk(cached.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
}

// An address alone does not identify a clip, since a new one may be allocated where a freed one
// was. The weak reference settles it: if it no longer locks to this clip, the entry is replaced.
Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = chunks.find(clip.get());
    if (it != chunks.end()) {
        if (it->second.clip.lock() == clip) return it->second.chunk;
        if (it->second.chunk) Mix_FreeChunk(it->second.chunk);  // a freed clip's leftover
        chunks.erase(it);
    }
    std::vector<std::uint8_t> wav = ToWav(*clip);
    // The final 1 makes the loader close the stream. The chunk holds its own converted samples, so
    // the WAV bytes can go when this returns.
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
        // Remembered as null so a bad clip logs once, not on every play.
        Log::Warning("audio: cannot convert clip '" + clip->name + "': " + Mix_GetError());
    }
    chunks[clip.get()] = CachedChunk{clip, chunk};
    return chunk;
}

int SdlMixerBackend::ChannelOf(int voice) const {
    // 0 marks a free channel in channelVoice, so looking it up would wrongly find one.
    if (voice <= 0) return -1;
    auto it = std::find(channelVoice.begin(), channelVoice.end(), voice);
    return it == channelVoice.end() ? -1 : static_cast<int>(it - channelVoice.begin());
}

// A channel still reports its last chunk after it has finished, hence the check that it is playing
// as well.
bool SdlMixerBackend::ChunkPlaying(const Mix_Chunk* chunk) const {
    for (int c = 0; c < static_cast<int>(channelVoice.size()); ++c) {
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return true;
    }
    return false;
}

int SdlMixerBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    // The channel is picked here so its volume is set before the mixer thread hears it.
    int channel = -1;
    for (int c = 0; c < static_cast<int>(channelVoice.size()); ++c) {
        if (!Mix_Playing(c)) {
            channel = c;
            break;
        }
    }
    // With every channel busy the new sound is dropped; no running voice is cut off for it.
    if (channel < 0) return 0;
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    const int id = nextVoice++;
    // Overwrites the id of the voice that finished here, so a late Stop or SetVolume with the old
    // id finds no channel and leaves the new sound alone.
    channelVoice[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlMixerBackend::Stop(int voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice[static_cast<size_t>(channel)] = 0;
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlMixerBackend::IsPlaying(int voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerBackend::Update([[maybe_unused]] double realDelta) {
    // A clip may be destroyed while its chunk still sounds, and freeing a chunk halts the channels
    // playing it, so such an entry waits for a later Update. Failed conversions (null chunks) go
    // as soon as their clip does.
    std::erase_if(chunks, [&](const auto& entry) {
        const CachedChunk& cached = entry.second;
        if (!cached.clip.expired() || (cached.chunk && ChunkPlaying(cached.chunk))) return false;
        if (cached.chunk) Mix_FreeChunk(cached.chunk);
        return true;
    });
}

}  // namespace engine
