/// The video module (engine.Get<VideoSystem>()): advances every playing VideoPlayer once a
/// frame by the frame's real delta, at the async step (after routines; see Engine.h), so
/// their notifications arrive on the main thread in a fixed place of the frame.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace engine {

class VideoPlayer;

class VideoSystem : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Video;

    using Service::Service;

    void OnStep(FrameStep step) override;
    size_t PlayingCount() const { return players.size(); }

private:
    friend class VideoPlayer;
    void Register(VideoPlayer& player);
    void Unregister(VideoPlayer& player);

    std::vector<Ref<VideoPlayer>> players;
};

}  // namespace engine
