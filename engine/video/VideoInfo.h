/// What a video file holds, as its header tells: picture size, frame rate, length and frame
/// count, and whether it has a sound track.
#pragma once

namespace engine {

struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0;      // frames per second; 0 when the file does not say
    double length = 0;         // seconds; 0 when unknown
    long long frameCount = 0;  // as the file declares it; 0 when unknown
    bool hasSound = false;
};

}  // namespace engine
