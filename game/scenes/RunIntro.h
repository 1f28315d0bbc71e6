/// The run's opening: the object carrying the character loader and the intro director, the
/// cameras the intro cuts and blends between, and the run music the intro starts.
#pragma once

namespace engine {
class AudioSource;
class Engine;
class GameObject;
}  // namespace engine

namespace scenes {

/// "RunDirector": the character loader over the roster's run models, and the intro with its
/// jingle. Their first frames must come before the runner's (see BuildRun).
engine::GameObject* BuildRunStart(engine::Engine& e);
/// The runner's default model: a copy of roster row 0 named "Lumeko", which the loader swaps.
engine::GameObject* AddDefaultModel(engine::Engine& e, engine::GameObject& runner);
/// "StartPad": a stretch of road behind the start, where the intro's shot shows "Orsela"
/// standing (the generated track begins at z 0). It is no part of the generated track.
engine::GameObject* BuildStartPad(engine::Engine& e);
/// "Main Camera" with the rig, "IntroVCam" beside the start and "GameVCam" following the
/// runner.
void BuildRunCameras(engine::Engine& e, engine::GameObject& runner);
/// The run music: the source on the object "GameManager" whose clip name contains
/// "ZubbaFastRun"; nullptr when the scene has none.
engine::AudioSource* FindRunMusic(engine::Engine& e);
/// Hands the run music to the intro, which starts it once the run is under way (so it must
/// not play on its own at the start). Call once the whole scene exists.
void WireRunMusic(engine::Engine& e);

}  // namespace scenes
