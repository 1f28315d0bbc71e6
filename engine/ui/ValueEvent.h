/// An event that hands its listeners a value (a slider's value, a field's text, a drag
/// position); scene and code listeners are kept apart as in ClickEvent.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ValueEvent {
public:
    using Listener = std::function<void(const T&)>;

    void AddSceneListener(Listener listener) {
        if (listener) sceneListeners.push_back(std::move(listener));
    }
    void AddListener(Listener listener) {
        if (listener) codeListeners.push_back(std::move(listener));
    }
    /// Removes the listeners added by code; the scene's stay.
    void RemoveAllListeners() { codeListeners.clear(); }
    /// Scene listeners first, then code ones; changes made while it runs apply next time.
    void Invoke(const T& value) {
        const std::vector<Listener> scene = sceneListeners;
        const std::vector<Listener> code = codeListeners;
        for (const Listener& listener : scene) listener(value);
        for (const Listener& listener : code) listener(value);
    }

    size_t CodeListenerCount() const { return codeListeners.size(); }
    size_t SceneListenerCount() const { return sceneListeners.size(); }

private:
    std::vector<Listener> sceneListeners;
    std::vector<Listener> codeListeners;
};

}  // namespace engine
