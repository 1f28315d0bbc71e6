/// Action maps read from an action-asset JSON file: actions and the controls bound to them.
///
/// A binding names its control by path ("<Keyboard>/w") and its action by name ("Jump").
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

class Engine;

class InputActionAsset : public Resource {
public:
    struct Action {
        std::string name, type, id;
    };
    /// `action` names an action of the same map (its name, or its id).
    struct Binding {
        std::string path, action, id;
    };
    struct Map {
        std::string name, id;
        std::vector<Action> actions;
        std::vector<Binding> bindings;
        /// By name, else by id; nullptr when there is none.
        const Action* FindAction(std::string_view nameOrId) const;
    };

    /// Parses the JSON text; on failure returns nullopt and sets `error`. Never throws.
    static std::optional<InputActionAsset> FromJson(std::string_view text, std::string& error);
    /// Reads and parses a file; logs an error naming it and returns nullptr on failure.
    static std::shared_ptr<InputActionAsset> LoadFile(const std::filesystem::path& file);
    /// Loads `file` into engine.assets as `name`; returns whether it could; logs when not.
    static bool Register(Engine& engine, const std::filesystem::path& file,
                         const std::string& name);

    /// nullptr when there is no map of that name.
    const Map* FindMap(std::string_view mapName) const;

    std::string name;
    std::vector<Map> maps;
};

}  // namespace engine
