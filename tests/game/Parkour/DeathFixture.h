/// The runner fixture plus what a death needs: a canvas, a "GameManager" whose sources play
/// the run music and an ambient loop, and a DeathHandler beside the runner.
#pragma once

#include <memory>
#include <string>

#include "RunnerFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "game/Parkour/DeathHandler.h"

class DeathTest : public RunnerTest {
protected:
    DeathTest() {
        canvas = engine::MakeCanvas(E());
        manager = E().CreateObject("GameManager");
        music = AddLoop(*manager, "ZubbaFastRun_Loop");
        ambient = AddLoop(*manager, "Wind");
        handler = runnerObject->Add<DeathHandler>();
        for (engine::GameObject* go : {canvas, manager}) E().KeepAcrossLoads(go);
    }

    engine::AudioSource* AddLoop(engine::GameObject& go, const char* clipName) {
        auto* source = go.Add<engine::AudioSource>();
        source->clip = engine::AudioClip::Tone(clipName, 220, 1);
        source->loop = true;
        return source;
    }

    engine::GameObject* Overlay() { return E().Find("DeathOverlay"); }
    std::string CountText() {
        engine::GameObject* count = E().FindPath("Canvas/DeathOverlay/Count");
        return count ? count->Get<engine::Label>()->Text() : "";
    }
    /// A button of the shown overlay by its name; nullptr when it is not there.
    engine::Button* OverlayButton(const char* name) {
        engine::GameObject* go = E().FindPath(std::string("Canvas/DeathOverlay/") + name);
        return go ? go->Get<engine::Button>() : nullptr;
    }
    bool HomeLoaded() { return E().ActiveSceneIndex() == 0; }
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const auto& call : audio->Calls()) n += call.op == "play" && call.clip == clip;
        return n;
    }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* manager = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* ambient = nullptr;
    DeathHandler* handler = nullptr;
};
