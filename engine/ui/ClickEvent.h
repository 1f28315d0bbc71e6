/// The listeners of a button press: those wired up by scene data and those added by code,
/// kept apart so code can drop its own without undoing the scene's.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class ClickEvent {
public:
    using Listener = std::function<void()>;

    void AddSceneListener(Listener listener);
    void AddListener(Listener listener);
    /// Removes the listeners added by code; the scene's stay.
    void RemoveAllListeners();
    /// Calls the scene listeners, then the code ones, each in the order added. Listeners added
    /// or removed while it runs take effect from the next call.
    void Invoke();

    size_t CodeListenerCount() const { return codeListeners.size(); }
    size_t SceneListenerCount() const { return sceneListeners.size(); }

private:
    std::vector<Listener> sceneListeners;
    std::vector<Listener> codeListeners;
};

}  // namespace engine
