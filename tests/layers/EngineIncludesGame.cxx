// Compiled with the engine's include root only: it must fail, because the engine cannot see
// game headers. Its .cxx name keeps it out of the test program.
#include "engine/core/Engine.h"
#include "game/Parkour/PlayerController.h"
