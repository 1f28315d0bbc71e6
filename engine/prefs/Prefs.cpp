/*
 * Passes each static call to the preferences of whichever engine is current at that moment, so no
 * state is kept here and the results follow a change of engine.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Engine::Current().Prefs().GetInt(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    // Changes memory only; the file is written by Save().
    Engine::Current().Prefs().SetInt(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Engine::Current().Prefs().GetString(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Engine::Current().Prefs().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return Engine::Current().Prefs().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Engine::Current().Prefs().DeleteKey(key);
}
bool Prefs::Save() {
    return Engine::Current().Prefs().Save();
}

}  // namespace engine
