/*
 * Joins the store's file name to the engine's data folder; an empty folder stays an empty path,
 * since joining would name a file in the working directory.
 */
#include "engine/prefs/PrefsService.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::filesystem::path StoreFile(const Engine& engine) {
    if (engine.DataDir().empty()) return {};
    return engine.DataDir() / PrefsService::FILE_NAME;
}
}  // namespace

PrefsService::PrefsService(Engine& engine) : Service(engine), store(StoreFile(engine)) {}

}  // namespace engine
