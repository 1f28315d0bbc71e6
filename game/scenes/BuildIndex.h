/// The build list's scene indices, shared by the scene builders and the game's scene loads.
#pragma once

namespace scenes {

constexpr int HOME = 0;
constexpr int RUN = 1;

}  // namespace scenes
