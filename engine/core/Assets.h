/// The asset store: templates (object trees outside any scene, copied by Instantiate) and
/// resources by name (meshes, clips, controllers, action maps, ...).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Engine;

/// Base of anything kept in the asset store by name.
class Resource {
public:
    virtual ~Resource() = default;
};

class Assets {
public:
    explicit Assets(Engine& engine) : engine(engine) {}

    /// Makes a new template root named `name`; its children are made with
    /// Engine::CreateObject(name, root->transform).
    GameObject* CreateTemplate(const std::string& name);
    GameObject* Template(std::string_view name) const;

    void Add(const std::string& name, std::shared_ptr<Resource> resource) {
        resources[name] = std::move(resource);
    }
    template <class T>
    std::shared_ptr<T> Get(std::string_view name) const {
        auto it = resources.find(name);
        return it == resources.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }

private:
    Engine& engine;
    std::map<std::string, GameObject*, std::less<>> templates;
    std::map<std::string, std::shared_ptr<Resource>, std::less<>> resources;
};

}  // namespace engine
