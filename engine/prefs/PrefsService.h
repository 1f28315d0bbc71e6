/// The engine's stored preferences: one PrefsStore in the engine's data folder, opened when
/// first asked for (memory-only when the engine has no data folder).
#pragma once

#include "engine/core/Service.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

class PrefsService : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Passive;
    static constexpr const char* FILE_NAME = "prefs.sqlite3";

    explicit PrefsService(Engine& engine);

    PrefsStore& Store() { return store; }

private:
    PrefsStore store;
};

}  // namespace engine
