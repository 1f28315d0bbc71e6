/// An event whose listeners get the event's values (none for a click; a slider's value, a
/// field's text, a drag position). The listeners set up by scene data are kept apart from
/// those added by code: removing all removes only the code-added ones, and scene ones run
/// first.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class ValueEvent {
public:
    using Listener = std::function<void(const Args&...)>;

    void AddSceneListener(Listener listener) {
        if (listener) sceneListeners.push_back(std::move(listener));
    }
    void AddListener(Listener listener) {
        if (listener) codeListeners.push_back(std::move(listener));
    }
    /// Removes the listeners added by code; the scene's stay.
    void RemoveAllListeners() { codeListeners.clear(); }
    /// Scene listeners first, then code ones; changes made while it runs apply next time.
    void Invoke(const Args&... values) {
        // Copies, so a listener that rewires this event does not pull the vector from under us.
        const std::vector<Listener> scene = sceneListeners;
        const std::vector<Listener> code = codeListeners;
        for (const Listener& listener : scene) listener(values...);
        for (const Listener& listener : code) listener(values...);
    }

    size_t CodeListenerCount() const { return codeListeners.size(); }
    size_t SceneListenerCount() const { return sceneListeners.size(); }

private:
    std::vector<Listener> sceneListeners;
    std::vector<Listener> codeListeners;
};

}  // namespace engine
