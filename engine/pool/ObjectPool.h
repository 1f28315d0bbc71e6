/// A pool of reusable items with four actions (create, get, release, destroy), an idle limit
/// and last-in-first-out reuse.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

template <class T>
class ObjectPool {
public:
    struct Actions {
        std::function<T()> create;
        std::function<void(T&)> onGet;
        std::function<void(T&)> onRelease;
        std::function<void(T&)> onDestroy;
        /// False for an item that can no longer be handed out (it is dropped instead).
        std::function<bool(const T&)> isUsable;
    };

    ObjectPool(Actions actions, int maxIdle, int reserve = 8)
        : actions(std::move(actions)), maxIdle(std::max(0, maxIdle)) {
        idle.reserve(static_cast<size_t>(std::max(0, reserve)));
    }

    /// The most recently released usable item, or a new one.
    T Get() {
        while (!idle.empty()) {
            T item = std::move(idle.back());
            idle.pop_back();
            if (actions.isUsable && !actions.isUsable(item)) continue;
            if (actions.onGet) actions.onGet(item);
            return item;
        }
        T item = actions.create();
        if (actions.onGet) actions.onGet(item);
        return item;
    }

    /// Takes an item back; past the idle limit it is destroyed instead. An item already idle
    /// stays idle once: held twice it would be handed to two users.
    void Release(T item) {
        if (IsIdle(item)) return;
        if (static_cast<int>(idle.size()) >= maxIdle) {
            if (actions.onDestroy) actions.onDestroy(item);
            return;
        }
        if (actions.onRelease) actions.onRelease(item);
        idle.push_back(std::move(item));
    }

    bool IsIdle(const T& item) const {
        return std::find(idle.begin(), idle.end(), item) != idle.end();
    }
    int IdleCount() const { return static_cast<int>(idle.size()); }

private:
    Actions actions;
    int maxIdle;
    std::vector<T> idle;
};

}  // namespace engine
