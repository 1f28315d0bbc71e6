/// A state of an animator controller: a timeline of pose tracks that loops or holds its end.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/PoseTrack.h"

namespace engine {

struct AnimState {
    std::string name;
    float length = 1;  // seconds
    bool loop = true;
    float speed = 1;  // multiplies the animator's speed while in this state
    std::vector<PoseTrack> tracks;

    /// Appends a track; the reference lasts until the next AddTrack.
    PoseTrack& AddTrack(std::string path, PoseTrack::Property property, Curve x = {}, Curve y = {},
                        Curve z = {}) {
        tracks.push_back({std::move(path), property, std::move(x), std::move(y), std::move(z)});
        return tracks.back();
    }
};

}  // namespace engine
