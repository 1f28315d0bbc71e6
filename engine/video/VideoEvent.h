/// A notification of the video player that listeners join and leave again by id. A listener
/// tied to a component is dropped once that component is gone, so a scene change cannot
/// call into a handler of the old scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class... Args>
class VideoEvent {
public:
    using Listener = std::function<void(Args...)>;
    /// Identifies one subscription; 0 is "none".
    using Id = std::uint64_t;

    VideoEvent() = default;
    /// A copy (of a player on a template) starts without listeners.
    VideoEvent(const VideoEvent&) {}
    VideoEvent& operator=(const VideoEvent&) {
        entries.clear();
        return *this;
    }

    Id Subscribe(Listener listener) { return Add(std::move(listener), {}, false); }
    /// Runs only while `owner` exists.
    Id Subscribe(const Component& owner, Listener listener) {
        return Add(std::move(listener), owner.Token(), true);
    }
    /// Leaves again; unknown or already removed ids are ignored.
    void Unsubscribe(Id id) {
        std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
    size_t ListenerCount() const { return entries.size(); }

    /// Calls the listeners present when it starts, skipping any that a listener removes
    /// on the way (the first of two notifications may unsubscribe the other).
    void Invoke(Args... args) {
        const std::vector<Entry> snapshot = entries;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;
            if (e.owned && e.owner.expired()) {
                Unsubscribe(e.id);
                continue;
            }
            e.listener(args...);
        }
    }

private:
    struct Entry {
        Id id = 0;
        Listener listener;
        std::weak_ptr<const void> owner;
        bool owned = false;
    };
    Id Add(Listener listener, std::weak_ptr<const void> owner, bool owned) {
        if (!listener) return 0;
        entries.push_back({++nextId, std::move(listener), std::move(owner), owned});
        return entries.back().id;
    }
    bool Contains(Id id) const {
        for (const Entry& e : entries) {
            if (e.id == id) return true;
        }
        return false;
    }

    std::vector<Entry> entries;
    Id nextId = 0;
};

}  // namespace engine
