/*
 * Keeps the list of started players and advances them in one step of the frame. Play adds a player
 * and Stop removes it, possibly from a handler during the walk.
 */
#include "engine/video/VideoSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void VideoSystem::Register(VideoPlayer& player) {
    if (std::find(players.begin(), players.end(), &player) == players.end()) {
        players.emplace_back(&player);
    }
}

void VideoSystem::Unregister(VideoPlayer& player) {
    std::erase_if(players, [&](const Ref<VideoPlayer>& p) { return p.Raw() == &player; });
}

void VideoSystem::OnStep(FrameStep step) {
    if (step != FrameStep::Async || players.empty()) return;
    // A notification may stop, start or destroy players: walk a snapshot.
    const std::vector<Ref<VideoPlayer>> snapshot = players;
    for (const Ref<VideoPlayer>& p : snapshot) {
        // Checked at each turn, since an earlier handler may have stopped or destroyed this
        // player.
        if (VideoPlayer* player = p.Get(); player && player->playing) {
            player->Advance(engine.time.realDelta);
        }
    }
    // Clears out players destroyed without a Stop reaching this list.
    std::erase_if(players, [](const Ref<VideoPlayer>& p) { return !p || !p->playing; });
}

}  // namespace engine
