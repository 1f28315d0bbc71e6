/*
 * Forwards static preference calls to the PrefsStore of whichever engine is current, keeping no
 * state here.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsService.h"

namespace engine {

namespace {
// Looked up anew on each call; a cached reference would keep pointing at an earlier engine's
// store.
PrefsStore& Store() {
    return Engine::Current().Get<PrefsService>().Store();
}
}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
// True does not prove a file was written: a memory-only store returns it too.
bool Prefs::Save() {
    return Store().Save();
}

}  // namespace engine
