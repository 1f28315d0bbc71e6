#include "engine/ui/ClickEvent.h"

#include <utility>

namespace engine {

void ClickEvent::AddSceneListener(Listener listener) {
    if (listener) sceneListeners.push_back(std::move(listener));
}

void ClickEvent::AddListener(Listener listener) {
    if (listener) codeListeners.push_back(std::move(listener));
}

void ClickEvent::RemoveAllListeners() {
    codeListeners.clear();
}

void ClickEvent::Invoke() {
    // Copies, so a listener that rewires this event does not pull the vector from under us.
    const std::vector<Listener> scene = sceneListeners;
    const std::vector<Listener> code = codeListeners;
    for (const Listener& listener : scene) listener();
    for (const Listener& listener : code) listener();
}

}  // namespace engine
