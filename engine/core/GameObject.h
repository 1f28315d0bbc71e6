/// A scene object: name, tag, layer, active flags, a transform and its components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Engine;
struct Scene;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name, bool isTemplate);
    ~GameObject() override;

    Transform transform;

    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool HasTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value);

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    /// Runs enable/creation or disable callbacks down the tree as activity changes.
    void SetActive(bool value);

    bool IsTemplate() const { return isTemplate; }
    Scene* OwningScene() const { return scene; }
    Engine& GetEngine() const { return *engine; }
    /// A destroy without delay has been asked for (it takes effect at the end of the frame),
    /// or is taking effect now.
    bool IsDestroying() const { return destroying || destroyRequested; }

    /// Adds a component; on an active object its creation (and enable) callbacks run at once.
    template <class T, class... Args>
    T* Add(Args&&... args);

    template <class T>
    T* Get() const;
    template <class T>
    std::vector<T*> GetAll() const;
    /// First T on this object or below (depth first); inactive objects only when asked.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// Calls the receivers of `name` on every component of this object, disabled ones too.
    /// Returns whether any component received it.
    bool SendMessage(std::string_view name);

private:
    friend class Engine;
    friend class Transform;
    void OnParentChanged(bool wasRoot);
    void RefreshActivity();
    Component* Attach(std::unique_ptr<Component> component);

    template <class T>
    static std::unique_ptr<Component> CloneAs(const Component& c);

    Engine* engine;
    Scene* scene = nullptr;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool isTemplate;
    bool destroying = false;
    bool destroyRequested = false;
    bool keepAcrossLoads = false;
    std::vector<std::unique_ptr<Component>> components;
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T>
std::unique_ptr<Component> GameObject::CloneAs(const Component& c) {
    return std::make_unique<T>(static_cast<const T&>(c));
}

template <class T, class... Args>
T* GameObject::Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->cloneFn = &CloneAs<T>;
    return static_cast<T*>(Attach(std::move(component)));
}

template <class T>
T* GameObject::Get() const {
    for (const auto& c : components) {
        if (c->destroying) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetAll() const {
    std::vector<T*> out;
    for (const auto& c : components) {
        if (c->destroying) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy && !isTemplate) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Transform* child : transform.Children()) {
        GameObject& go = child->Owner();
        if (!includeInactive && !go.activeSelf) continue;
        if (T* t = go.GetInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy && !isTemplate) return out;
    auto walk = [&](auto& self, const GameObject& go) -> void {
        for (T* t : go.GetAll<T>()) out.push_back(t);
        for (Transform* child : go.transform.Children()) {
            if (!includeInactive && !child->Owner().activeSelf) continue;
            self(self, child->Owner());
        }
    };
    walk(walk, *this);
    return out;
}

}  // namespace engine
