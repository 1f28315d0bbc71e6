/*
 * Keeps an object's activity, scene and components consistent as they change. SetActive and
 * OnParentChanged both end in RefreshActivity, which compares the activity the object should have
 * with what it has and lets the engine act on a difference. Templates never become active and stay
 * out of component registration.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name, bool isTemplate)
    : Object(std::move(name)), transform(*this), engine(&engine), isTemplate(isTemplate) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int value) {
    ENGINE_ASSERT(value >= 0 && value < 32, "layers are 0 to 31");
    layer = value;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    RefreshActivity();
}

void GameObject::RefreshActivity() {
    Transform* parent = transform.parent;
    // The parent's flag already combines all of its ancestors, so one level is enough: an object
    // with activeSelf set under an inactive parent stays inactive.
    bool should =
        !isTemplate && !destroying && activeSelf && (!parent || parent->Owner().activeInHierarchy);
    if (should == activeInHierarchy) return;
    if (should) {
        engine->Activate(*this);
    } else {
        engine->Deactivate(*this);
    }
}

void GameObject::OnParentChanged(bool wasRoot) {
    bool isRoot = transform.parent == nullptr;
    if (!isTemplate) {
        // An object moved to the root keeps its present scene; under a parent it takes the
        // parent's.
        Scene* newScene = isRoot ? scene : transform.parent->Owner().scene;
        if (newScene != scene) {
            // Must come before the scene pointers change, while this object still names the scene
            // it is leaving.
            engine->SetRoot(*this, false);
            auto setScene = [&](auto& self, GameObject& g) -> void {
                g.scene = newScene;
                for (Transform* c : g.transform.children) self(self, c->Owner());
            };
            setScene(setScene, *this);
        } else if (wasRoot != isRoot) {
            engine->SetRoot(*this, isRoot);
        }
    }
    RefreshActivity();
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner = this;
    components.push_back(std::move(component));
    if (!isTemplate) {
        engine->RegisterComponent(*c);
        if (activeInHierarchy) {
            engine->RunCreate(*c);
            engine->RunEnable(*c);
        }
    }
    return c;
}

bool GameObject::SendMessage(std::string_view name) {
    bool received = false;
    // Indexed because a receiver may add components and move the vector's storage.
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i]->destroying) continue;
        received |= components[i]->Deliver(name);
    }
    return received;
}

}  // namespace engine
