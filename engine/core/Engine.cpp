/*
 * Owns the object trees, scenes and services and drives them frame by frame, from input and
 * physics through component callbacks, routines and later steps to the end-of-frame clean-up.
 * Callbacks may ask for removals while lists are being walked, so removal comes in stages: Destroy
 * queues a request, EndOfFrame passes due ones to DestroyNow, which runs callbacks and marks, and
 * FreeMarked releases memory. A requested scene load waits until that is done. Activation leads to
 * RunCreate and RunEnable, whose flags keep callbacks paired and in order.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
Engine* current = nullptr;
}

Engine::Engine(EngineConfig cfg) : config(std::move(cfg)) {
    ENGINE_ASSERT(current == nullptr, "only one engine may be current at a time");
    current = this;
    if (config.seed) random.Seed(*config.seed);
    // An empty scene with index -1 gives objects a place to live before a registered scene is
    // loaded.
    active = std::make_unique<Scene>(Scene{-1, "Untitled", {}});
}

Engine::~Engine() {
    // Scene objects get their disable and destroy callbacks while every module still exists.
    for (Scene* scene : {active.get(), &survivors}) {
        // Copied because DestroyNow takes each root out of the scene's own list through SetRoot.
        std::vector<GameObject*> roots = scene->roots;
        for (GameObject* root : roots) DestroyNow(*root);
    }
    FreeMarked();
    // Templates go here: they are in no scene's root list, so the loop above did not reach them.
    objects.clear();
    live.clear();
    stepOrder.clear();
    // Last made first: a service may use the ones it asked for while it was made.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        for (ServiceEntry& entry : services) {
            // `services` is sorted by step order and `made` by creation, so each entry has to be
            // looked up by pointer.
            if (entry.service.get() == *it) entry.service.reset();
        }
    }
    services.clear();
    made.clear();
    // Cleared last, because component destructors use CurrentOrNull to stop their routines.
    current = nullptr;
}

Engine& Engine::Current() {
    ENGINE_ASSERT(current != nullptr, "no engine is current");
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
}

void Engine::AddService(std::type_index type, ServiceOrder order,
                        std::unique_ptr<Service> service) {
    // Finds the place after entries of equal order, so services sharing an order run in the order
    // they were added.
    auto after =
        std::upper_bound(services.begin(), services.end(), order,
                         [](ServiceOrder o, const ServiceEntry& e) { return o < e.order; });
    // The pointer is taken before the move below empties `service`.
    made.push_back(service.get());
    services.insert(after, ServiceEntry{type, order, std::move(service)});
}

void Engine::RunStep(FrameStep step) {
    // A service added since the last step makes the sizes differ. One made during a step therefore
    // first takes part in the next.
    if (stepOrder.size() != services.size()) {
        stepOrder.clear();
        for (const ServiceEntry& entry : services) stepOrder.push_back(entry.service.get());
    }
    // Index loop over a list that only changes between steps.
    for (size_t i = 0; i < stepOrder.size(); ++i) stepOrder[i]->OnStep(step);
}

void Engine::Frame(double realDelta) {
    time.Advance(realDelta);
    RunStep(FrameStep::Input);
    RunStep(FrameStep::Physics);

    // Components added during this pass start next frame.
    const size_t count = live.size();
    // Callbacks can add to `live` and reallocate it, so it is indexed. DestroyNow leaves its
    // entries in place until FreeMarked, which keeps these pointers valid through the pass.
    for (size_t i = 0; i < count; ++i) {
        Component* c = live[i];
        // A component that is disabled or inactive now stays unstarted and gets its first-frame
        // callback in a later frame that finds it active.
        if (!c->started && c->created && c->enabled && c->owner->activeInHierarchy) {
            c->started = true;
            c->OnFirstFrame();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = live[i];
        if (c->started && c->enabled && c->owner->activeInHierarchy) c->OnFrame();
    }

    routines.Resume(time.delta, time.realDelta);
    RunStep(FrameStep::Async);
    RunStep(FrameStep::Tweens);

    // Counted afresh, but components added since the first pass are still skipped, because
    // `started` is false for them.
    const size_t lateCount = live.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Component* c = live[i];
        if (c->started && c->enabled && c->owner->activeInHierarchy) c->OnLateFrame();
    }
    RunStep(FrameStep::Late);
    RunStep(FrameStep::Render);
    EndOfFrame();
}

GameObject* Engine::MakeObject(std::string name, Transform* parent, bool isTemplate) {
    // Children of a template become templates whatever the caller passed, which leaves the
    // assertion to catch a template requested under a live parent.
    if (parent && parent->Owner().IsTemplate()) isTemplate = true;
    ENGINE_ASSERT(!parent || parent->Owner().IsTemplate() == isTemplate,
                  "templates and live objects do not mix in one tree");
    objects.push_back(std::make_unique<GameObject>(*this, std::move(name), isTemplate));
    GameObject* go = objects.back().get();
    if (parent) {
        go->transform.parent = parent;
        parent->children.push_back(&go->transform);
        go->scene = parent->Owner().scene;
    } else if (!isTemplate) {
        go->scene = active.get();
        active->roots.push_back(go);
    }
    // One level is enough to check: the parent's own flag already reflects its ancestors.
    go->activeInHierarchy =
        !isTemplate && (!parent || parent->Owner().activeInHierarchy) && go->activeSelf;
    return go;
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent, false);
}

GameObject* Engine::CopyTree(const GameObject& original, Transform* parent, bool isRoot) {
    GameObject* go =
        MakeObject(isRoot ? original.Name() + " (Copy)" : original.Name(), parent, false);
    go->tag = original.tag;
    go->layer = original.layer;
    // The root stays inactive until the whole tree exists, then activates it in one go.
    go->activeSelf = isRoot ? false : original.activeSelf;
    // Undoes the value MakeObject worked out, so no part of a half-built copy counts as active.
    go->activeInHierarchy = false;
    go->transform.localPosition = original.transform.localPosition;
    go->transform.localRotation = original.transform.localRotation;
    go->transform.localScale = original.transform.localScale;
    for (const auto& c : original.components) {
        // Components on their way out, or without a clone function, are left out of the copy.
        if (c->destroying || !c->cloneFn) continue;
        go->Attach(c->cloneFn(*c));
    }
    for (Transform* child : original.transform.children) {
        CopyTree(child->Owner(), &go->transform, false);
    }
    return go;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* root = CopyTree(original, parent, true);
    // Uses the original's own flag, because activeInHierarchy is false for a template.
    root->SetActive(original.activeSelf);
    return root;
}

GameObject* Engine::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
    GameObject* root = CopyTree(original, parent, true);
    // Placed before activation, so the creation and enable callbacks already see the final
    // position and rotation.
    root->transform.SetPosition(position);
    root->transform.SetRotation(rotation);
    root->SetActive(original.activeSelf);
    return root;
}

void Engine::RegisterComponent(Component& c) {
    live.push_back(&c);
}

void Engine::RunCreate(Component& c) {
    if (c.created) return;
    // Set before the callback, so a nested activation from inside OnCreated stops at the check
    // above.
    c.created = true;
    c.OnCreated();
}

void Engine::RunEnable(Component& c) {
    if (c.notified || !c.enabled || !c.created || !c.owner->activeInHierarchy) return;
    c.notified = true;
    c.OnEnabled();
}

void Engine::RunDisable(Component& c) {
    // Pairs the callbacks: without an earlier OnEnabled there is no OnDisabled, and a second call
    // does nothing.
    if (!c.notified) return;
    c.notified = false;
    c.OnDisabled();
}

void Engine::Activate(GameObject& go) {
    go.activeInHierarchy = true;
    // Index loop: components added by these callbacks run their own creation in Attach.
    for (size_t i = 0; i < go.components.size() && go.activeInHierarchy; ++i) {
        Component& c = *go.components[i];
        // Each component is created and enabled before the next is created, so on first activation
        // OnCreated cannot count on later components being ready.
        RunCreate(c);
        RunEnable(c);
    }
    std::vector<Transform*> children = go.transform.children;
    for (Transform* child : children) {
        // The list is a copy, as callbacks can move children; one that now has another parent is
        // skipped.
        if (child->parent == &go.transform) child->Owner().RefreshActivity();
    }
}

void Engine::Deactivate(GameObject& go) {
    go.activeInHierarchy = false;
    for (size_t i = 0; i < go.components.size(); ++i) {
        Component& c = *go.components[i];
        RunDisable(c);
        // RunDisable leaves routines alone, so they are stopped here, including those of a
        // component that was already disabled.
        routines.StopAllOf(c);
    }
    std::vector<Transform*> children = go.transform.children;
    for (Transform* child : children) {
        if (child->parent == &go.transform) child->Owner().RefreshActivity();
    }
}

void Engine::SetRoot(GameObject& go, bool isRoot) {
    Scene* scene = go.scene;
    if (!scene) return;
    auto& roots = scene->roots;
    // Removing first means a repeated call cannot list the object twice.
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
    if (isRoot) roots.push_back(&go);
}

void Engine::KeepAcrossLoads(GameObject* go) {
    if (!go || go->IsTemplate()) return;
    if (go->transform.parent) {
        Log::Warning("KeepAcrossLoads applies to root objects only: " + go->Name());
        return;
    }
    // Must come before the scene pointers change, because SetRoot finds the list to remove from
    // through go.scene.
    SetRoot(*go, false);
    // Takes itself as a parameter because a lambda cannot call itself by name.
    auto setScene = [&](auto& self, GameObject& g) -> void {
        g.scene = &survivors;
        for (Transform* c : g.transform.children) self(self, c->Owner());
    };
    setScene(setScene, *go);
    survivors.roots.push_back(go);
    go->keepAcrossLoads = true;
}

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || go->IsTemplate()) return;
    if (delay <= 0) go->destroyRequested = true;
    // The token lets EndOfFrame notice an object that was freed before its time came. A zero or
    // negative delay falls due at the next end of frame.
    pendingDestroys.push_back({go->Token(), go, nullptr, time.time + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* c, float delay) {
    if (!c || c->owner->IsTemplate()) return;
    pendingDestroys.push_back({c->Token(), nullptr, c, time.time + std::max(0.0f, delay)});
}

void Engine::DestroyNow(GameObject& go) {
    if (go.destroying) return;
    // Set before any callback, so a repeated request returns at once and the children below can
    // see that their parent is going.
    go.destroying = true;
    for (size_t i = 0; i < go.components.size(); ++i) {
        Component& c = *go.components[i];
        RunDisable(c);
        routines.StopAllOf(c);
        // A component whose object was never activated had no creation callback, so it gets no
        // destroy callback either.
        if (c.created) c.OnDestroyed();
    }
    go.activeInHierarchy = false;
    std::vector<Transform*> children = go.transform.children;
    for (Transform* child : children) DestroyNow(child->Owner());
    // Only the top of a destroyed tree is unlinked from its parent; inside the tree the links
    // stay, as both ends are freed together.
    if (go.transform.parent && !go.transform.parent->Owner().destroying) {
        go.transform.DetachFromParent();
    } else if (!go.transform.parent) {
        SetRoot(go, false);
    }
    anyFreed = true;
}

void Engine::DestroyNow(Component& c) {
    // When the whole object is being destroyed, its own pass takes care of the components.
    if (c.destroying || c.owner->destroying) return;
    c.destroying = true;
    RunDisable(c);
    routines.StopAllOf(c);
    if (c.created) c.OnDestroyed();
    // The component stays in its owner's list, marked, so loops over that list are not disturbed;
    // FreeMarked erases it later.
    ownersOfDestroyedComponents.push_back(c.owner);
    anyFreed = true;
}

void Engine::FreeMarked() {
    if (!anyFreed) return;
    anyFreed = false;
    // Has to run first: the test reads the components and their owners, which the steps below
    // free. The objects go last because the loop over owners still reads them.
    std::erase_if(live, [](Component* c) { return c->destroying || c->owner->destroying; });
    for (GameObject* owner : ownersOfDestroyedComponents) {
        if (!owner->destroying) {
            std::erase_if(owner->components, [](auto& c) { return c->destroying; });
        }
    }
    ownersOfDestroyedComponents.clear();
    std::erase_if(objects, [](auto& go) { return go->destroying; });
}

void Engine::EndOfFrame() {
    // Destroy callbacks may ask for more destroys: keep going until none is due.
    for (;;) {
        std::vector<PendingDestroy> due;
        // Due entries move to a separate list, since the callbacks run below may call Destroy and
        // grow pendingDestroys.
        std::erase_if(pendingDestroys, [&](PendingDestroy& p) {
            if (p.token.expired()) return true;
            // A request made at time 10 with a delay of 0.5 waits for the first frame end at which
            // time.time has reached 10.5.
            if (p.due > time.time) return false;
            due.push_back(p);
            return true;
        });
        if (due.empty()) break;
        for (auto& p : due) {
            if (p.token.expired()) continue;
            if (p.object) DestroyNow(*p.object);
            if (p.component) DestroyNow(*p.component);
        }
    }
    FreeMarked();
    if (pendingLoad) {
        int index = *pendingLoad;
        // Reset before loading, so a LoadScene call made by the scene builder is kept for the next
        // end of frame.
        pendingLoad.reset();
        LoadSceneNow(index);
    }
}

void Engine::RegisterScene(int index, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its earlier entry.
    std::erase_if(buildList, [&](auto& entry) { return entry.first == index; });
    buildList.push_back({index, {std::move(name), std::move(builder)}});
}

void Engine::LoadScene(int index) {
    auto it = std::find_if(buildList.begin(), buildList.end(),
                           [&](auto& entry) { return entry.first == index; });
    if (it == buildList.end()) {
        Log::Error("scene " + std::to_string(index) + " is not in the build list");
        return;
    }
    // Only recorded here; if several calls are made in one frame, the last valid one wins.
    pendingLoad = index;
}

void Engine::LoadSceneNow(int index) {
    auto it = std::find_if(buildList.begin(), buildList.end(),
                           [&](auto& entry) { return entry.first == index; });
    if (it == buildList.end()) {
        Log::Error("scene " + std::to_string(index) + " is not in the build list");
        return;
    }
    // Takes the active scene's roots only, so objects moved to `survivors` live on.
    std::vector<GameObject*> roots = active->roots;
    for (GameObject* root : roots) DestroyNow(*root);
    // Old objects are freed before `active` is replaced, because their scene pointers refer to the
    // old scene.
    FreeMarked();
    active = std::make_unique<Scene>(Scene{index, it->second.first, {}});
    // By index: a service may make another while it resets.
    for (size_t i = 0; i < made.size(); ++i) made[i]->OnSceneLoad();
    SceneBuilder builder = it->second.second;  // a builder may re-register scenes
    builder(*this);
}

}  // namespace engine
