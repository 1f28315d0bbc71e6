// The engine's finds: objects by name, path and tag across the loaded scenes.
#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

// Searches the loaded scenes by walking each object tree from its roots, the active scene before
// the objects kept across loads and parents before children. The name and tag finds pass a visitor
// to this walk, while the path find goes over the roots itself. A visitor must not change the root
// or child lists being walked.
void Engine::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    auto walk = [&](auto& self, GameObject& go) -> void {
        // Returning here drops the whole subtree, not just this object.
        if (go.destroying) return;
        if (!includeInactive && !go.activeInHierarchy) return;
        fn(go);
        for (Transform* child : go.transform.children) self(self, child->Owner());
    };
    for (const Scene* scene : {static_cast<const Scene*>(active.get()), &survivors}) {
        for (GameObject* root : scene->roots) walk(walk, *root);
    }
}

GameObject* Engine::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject& go) {
            // The walk can't be cut short, so testing found keeps the first match.
            if (!found && go.Name() == name) found = &go;
        },
        false);
    return found;
}

GameObject* Engine::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const Scene* scene : {static_cast<const Scene*>(active.get()), &survivors}) {
        for (GameObject* root : scene->roots) {
            // For "Root/Child/Leaf" the root must be named "Root" and its transform looks up
            // "Child/Leaf". A miss moves on to the next root, which may share the name.
            if (root->destroying || !root->activeInHierarchy || root->Name() != rootName) continue;
            if (slash == std::string_view::npos) return root;
            Transform* t = root->transform.Find(path.substr(slash + 1));
            if (t && t->Owner().activeInHierarchy) return &t->Owner();
        }
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject& go) {
            if (!found && go.HasTag(tag)) found = &go;
        },
        false);
    return found;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject(
        [&](GameObject& go) {
            if (go.HasTag(tag)) out.push_back(&go);
        },
        false);
    return out;
}

size_t Engine::LiveObjectCount() const {
    // Counts the owning list, so inactive objects are included.
    return static_cast<size_t>(std::count_if(objects.begin(), objects.end(), [](auto& go) {
        return !go->IsTemplate() && !go->destroying;
    }));
}

}  // namespace engine
