/*
 * Sets up what a run needs for its music, the runner's death and the revive video. BuildRunDeath
 * creates the music's object, puts the handler on the runner and passes it the player that
 * BuildReviveVideo returns. That player may be nullptr, and the handler is then given nullptr as
 * well.
 */
#include "game/scenes/RunDeath.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiBuild.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "game/Parkour/DeathHandler.h"
#include "game/scenes/Sounds.h"

namespace scenes {

namespace {
const char* const REVIVE_CLIP_FILE = PARKOUR_ASSET_DIR "/video/revive.mp4";
}

engine::VideoPlayer* BuildReviveVideo(engine::Engine& e, engine::Transform& parent,
                                      const char* name) {
    // The clip is kept in the asset store, so later builds reuse it instead of loading the file
    // again. A failed load stores nothing, and the next call tries once more.
    auto clip = e.assets.Get<engine::VideoClip>(REVIVE_CLIP);
    if (!clip) {
        clip = engine::VideoClip::Load(REVIVE_CLIP_FILE, REVIVE_CLIP);
        if (!clip) return nullptr;
        e.assets.Add(REVIVE_CLIP, clip);
    }
    engine::GameObject* screen = FillingUiObject(e, name, parent);
    screen->SetLayer(engine::UI_LAYER);
    // The picture alone covers the portrait screen: a backdrop under it would cost a second
    // full-screen fill every frame on a software rasteriser.
    auto* picture = screen->Add<engine::RawImage>();
    auto* player = screen->Add<engine::VideoPlayer>();
    player->clip = clip;
    player->picture = picture;
    player->playSound = true;
    auto* speaker = screen->Add<engine::AudioSource>();
    // The speaker must not start by itself; it is there to carry the video's first sound track,
    // routed to it below.
    speaker->playOnStart = false;
    player->RouteTrack(0, speaker);
    // Switched off only once the clip, picture and sound are wired, so whoever shows the screen
    // finds it complete.
    screen->SetActive(false);
    return player;
}

RunDeath BuildRunDeath(engine::Engine& e, engine::GameObject& runner, engine::Transform& canvas) {
    RunDeath out{};
    out.gameManager = e.CreateObject("GameManager");
    auto* music = out.gameManager->Add<engine::AudioSource>();
    music->clip = RunMusic();
    music->loop = true;
    music->volume = 0.6f;

    out.handler = runner.Add<DeathHandler>();
    out.handler->deathMusic = DeathMusic();
    out.videoPlayer = BuildReviveVideo(e, canvas, "ReviveVideo");
    out.handler->reviveVideoPlayer = out.videoPlayer;
    return out;
}

}  // namespace scenes
