/// Shared fixture of the audio tests: the scene fixture plus readable views of the silent
/// backend's call record.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/SceneTestContext.h"

namespace audiotest {

using Lines = std::vector<std::string>;

class AudioTest : public testsupport::SceneTestContext {
protected:
    engine::AudioSystem& Audio() { return E().Get<engine::AudioSystem>(); }
    engine::NullAudioBackend& Backend() {
        return dynamic_cast<engine::NullAudioBackend&>(Audio().Backend());
    }

    /// A source on a new object, its fields set before its first enable as in a template copy.
    /// playOnStart is off unless asked, so calls come from the test.
    engine::AudioSource* MakeSource(std::shared_ptr<engine::AudioClip> clip, bool loop = false,
                                    float volume = 1, bool playOnStart = false) {
        engine::GameObject* go = E().CreateObject("Speaker");
        go->SetActive(false);
        auto* source = go->Add<engine::AudioSource>();
        source->playOnStart = playOnStart;
        source->clip = std::move(clip);
        source->loop = loop;
        source->volume = volume;
        go->SetActive(true);
        return source;
    }

    /// The backend's calls since the last Take, as "play music 0.8 loop", "stop jump", ...
    Lines Take() {
        Lines out;
        for (const auto& call : Backend().Calls()) {
            std::string line = call.op + " " + call.clip;
            if (call.op != "stop") {
                char volume[16];
                std::snprintf(volume, sizeof volume, " %g", call.volume);
                line += volume;
            }
            if (call.loop) line += " loop";
            out.push_back(line);
        }
        Backend().ClearCalls();
        return out;
    }

    int PlayCount() {
        int count = 0;
        for (const auto& call : Backend().Calls()) count += call.op == "play";
        return count;
    }

    /// The backend voice ids of every "play" so far.
    std::vector<int> PlayedVoices() {
        std::vector<int> out;
        for (const auto& call : Backend().Calls()) {
            if (call.op == "play") out.push_back(call.voice);
        }
        return out;
    }

    std::shared_ptr<engine::AudioClip> music = engine::AudioClip::Silence("music", 1);
    std::shared_ptr<engine::AudioClip> jump = engine::AudioClip::Silence("jump", 0.5f);
};

}  // namespace audiotest
