/// The run scene's death and revive pieces: the "GameManager" with the run music, the
/// death handler on the runner with its death clip, and the full-screen revive video.
#pragma once

namespace engine {
class Engine;
class GameObject;
class Transform;
class VideoPlayer;
}  // namespace engine

class DeathHandler;

namespace scenes {

/// The name the shipped revive clip is kept under in the asset store.
inline constexpr const char* REVIVE_CLIP = "ReviveClip";

struct RunDeath {
    engine::GameObject* gameManager;
    DeathHandler* handler;
    /// On the inactive full-screen "ReviveVideo" object; nullptr when the clip is missing.
    engine::VideoPlayer* videoPlayer;
};

/// Builds them for `runner` (which must hold the PlayerController) under `canvas`.
RunDeath BuildRunDeath(engine::Engine& e, engine::GameObject& runner, engine::Transform& canvas);

/// A full-screen picture object under `parent` with a video player (and its sound source)
/// playing the shipped revive clip once; the object starts inactive. nullptr when the clip
/// cannot be read (logged), so the revives go on without a video.
engine::VideoPlayer* BuildReviveVideo(engine::Engine& e, engine::Transform& parent,
                                      const char* name);

}  // namespace scenes
