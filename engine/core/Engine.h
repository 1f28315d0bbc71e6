/// The engine: owns every subsystem and the objects of the loaded scenes, and runs frames.
///
/// Exactly one engine is current at a time (Engine::Current); the static facades of game
/// code (GameTime, Rng, Prefs, Scenes, Log) go through it.
///
/// One frame (Frame(realDelta)) runs, in this order; at each service step the services act in
/// their ServiceOrder (Service.h), whichever was made first:
///  1. time: real delta capped at 1/3 s, scaled delta = real * time scale;
///  2. input: InputSystem (device edges of this frame, then action messages), then
///     EventSystem (UI pointer events: clicks, drags);
///  3. physics: PhysicsWorld (trigger enters collected and delivered);
///  4. first-frame callbacks (creation order), then per-frame callbacks (creation order);
///  5. routines resumed, then the async step: background-task continuations, AudioSystem
///     (finished and delayed sounds), video players' clocks;
///  6. tweens: TweenSystem advances every tween (scaled or unscaled as each says);
///  7. late-frame callbacks, then CameraBrain writes the main camera's pose;
///  8. render: Renderer, when a backend is attached to it (tests); the program itself draws
///     the frame's final state after Frame returns;
///  9. end of frame: pending destroys, then a pending scene load.
/// Stores and settings (PrefsService, RenderSettings, FontLibrary, CloudServices) take part in
/// no step.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

namespace engine {

struct Scene {
    int index = -1;
    std::string name;
    std::vector<GameObject*> roots;
};

/// The size of the screen (window or offscreen target) in pixels.
struct ScreenState {
    int width = 540;
    int height = 960;
};

struct EngineConfig {
    /// Folder of the stored preferences (and local cloud); empty keeps them in memory.
    std::filesystem::path dataDir;
    std::optional<std::uint64_t> seed;
    /// A parkour-cloud server ("http://HOST:PORT") for the cloud services; empty: local.
    std::string cloudUrl;
};

class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;

    /// The current engine; asserts there is one.
    static Engine& Current();
    static Engine* CurrentOrNull();

    /// Runs one frame (see the order above) with `realDelta` seconds of real time.
    void Frame(double realDelta);

    // Objects
    /// A new active object at the root of the active scene, or under `parent`.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Copies `original` (a template or a live object) with all its components; the copy's
    /// name gets the suffix " (Copy)". Creation callbacks run once the whole tree exists.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    /// Takes effect at the end of the frame (or of the first frame `delay` scaled seconds on).
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    /// Keeps a root object when scenes are loaded.
    void KeepAcrossLoads(GameObject* object);

    // Finds
    /// First active object with this name in the loaded scenes (depth first from the roots).
    GameObject* Find(std::string_view name) const;
    /// "Root/Child/..." from an active root object; nullptr when any step is missing.
    GameObject* FindPath(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// Components of type T on active objects (disabled components included).
    template <class T>
    T* FindFirst() const;
    template <class T>
    std::vector<T*> FindAll() const;
    /// Visits every live (non-template) object, roots first, depth first.
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const;

    // Scenes
    void RegisterScene(int index, std::string name, SceneBuilder builder);
    /// Queues the load; it runs at the end of the frame.
    void LoadScene(int index);
    /// Loads at once (start-up and tests; not from inside a frame).
    void LoadSceneNow(int index);
    int ActiveSceneIndex() const { return active ? active->index : -1; }
    const Scene* ActiveScene() const { return active.get(); }
    bool SceneLoadPending() const { return pendingLoad.has_value(); }

    /// The module of type S, made on first use.
    template <class S>
    S& Get();
    template <class S>
    S* Find() const;

    size_t LiveObjectCount() const;
    size_t LiveComponentCount() const { return live.size(); }

    TimeState time;
    ScreenState screen;
    RandomSource random;
    Assets assets{*this};
    RoutineScheduler routines;
    const std::filesystem::path& DataDir() const { return config.dataDir; }
    const EngineConfig& Config() const { return config; }

private:
    friend class GameObject;
    friend class Component;
    friend class Assets;

    GameObject* MakeObject(std::string name, Transform* parent, bool isTemplate);
    /// A copy of `original`'s tree under `parent`; the root gets the copy suffix and stays
    /// inactive.
    GameObject* CopyTree(const GameObject& original, Transform* parent, bool isRoot);
    void RegisterComponent(Component& c);
    void Activate(GameObject& go);
    void Deactivate(GameObject& go);
    void RunCreate(Component& c);
    void RunEnable(Component& c);
    void RunDisable(Component& c);
    void EndOfFrame();
    void DestroyNow(GameObject& go);
    void DestroyNow(Component& c);
    void FreeMarked();
    void RunStep(FrameStep step);
    void SetRoot(GameObject& go, bool isRoot);

    EngineConfig config;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> live;  // components of live objects, creation order
    std::unique_ptr<Scene> active;
    Scene survivors{-2, "KeptAcrossLoads", {}};
    std::vector<std::pair<int, std::pair<std::string, SceneBuilder>>> buildList;
    std::optional<int> pendingLoad;
    struct PendingDestroy {
        std::weak_ptr<const void> token;
        GameObject* object;
        Component* component;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroys;
    bool anyFreed = false;
    std::vector<GameObject*> ownersOfDestroyedComponents;
    struct ServiceEntry {
        std::type_index type;
        ServiceOrder order;
        std::unique_ptr<Service> service;
    };
    void AddService(std::type_index type, ServiceOrder order, std::unique_ptr<Service> service);
    std::vector<ServiceEntry> services;  // sorted by order, stable among equals
    // What RunStep walks; rebuilt at the next step once a service has been added (services are
    // only added until the engine goes), so a service made during a step joins from the next
    // step on.
    std::vector<Service*> stepOrder;
    std::vector<Service*> made;  // creation order, for destruction in reverse
};

template <class T>
T* Engine::FindFirst() const {
    T* found = nullptr;
    ForEachObject(
        [&](GameObject& go) {
            if (!found) found = go.Get<T>();
        },
        false);
    return found;
}

template <class T>
std::vector<T*> Engine::FindAll() const {
    std::vector<T*> out;
    ForEachObject(
        [&](GameObject& go) {
            for (T* t : go.GetAll<T>()) out.push_back(t);
        },
        false);
    return out;
}

template <class S>
S& Engine::Get() {
    if (S* s = Find<S>()) return *s;
    auto fresh = std::make_unique<S>(*this);
    S* raw = fresh.get();
    AddService(std::type_index(typeid(S)), S::ORDER, std::move(fresh));
    return *raw;
}

template <class S>
S* Engine::Find() const {
    for (const ServiceEntry& entry : services) {
        if (entry.type == std::type_index(typeid(S))) return static_cast<S*>(entry.service.get());
    }
    return nullptr;
}

/// Static access to scene loading for game code.
class Scenes {
public:
    static void Load(int index) { Engine::Current().LoadScene(index); }
    static int ActiveIndex() { return Engine::Current().ActiveSceneIndex(); }
};

}  // namespace engine
