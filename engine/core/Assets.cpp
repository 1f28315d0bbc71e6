/*
 * Maps names to template roots that the engine creates and owns; an unknown name gives null, and a
 * reused name points to the newer root.
 */
#include "engine/core/Assets.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject* Assets::CreateTemplate(const std::string& name) {
    GameObject* root = engine.MakeObject(name, nullptr, true);
    templates[name] = root;
    return root;
}

GameObject* Assets::Template(std::string_view name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second;
}

}  // namespace engine
