/*
 * Reads input action assets from JSON and looks up their maps and actions. LoadFile reads the
 * whole file and passes its text to FromJson, which checks the top level and has ReadMap fill each
 * map with its actions and bindings. The readers share one error string: the first problem fills
 * it and ends the parse, and LoadFile logs it together with the file's name. Register goes one
 * step further and stores the loaded asset in the engine.
 */
#include "engine/input/InputActionAsset.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using nlohmann::json;

/// Reads an optional string member; a member of another type is an error naming `where`.
bool ReadString(const json& object, const char* key, const std::string& where, std::string& out,
                std::string& error) {
    auto it = object.find(key);
    // Absent or null is accepted and leaves `out` as it was; only a member of the wrong type
    // fails.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = where + "." + key + " is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

/// The array member `key`, or nullptr when absent; sets `error` when it is not an array.
const json* ReadArray(const json& object, const char* key, const std::string& where,
                      std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    if (!it->is_array()) {
        error = where + "." + key + " is not an array";
        return nullptr;
    }
    return &*it;
}

bool ReadMap(const json& item, const std::string& where, InputActionAsset::Map& map,
             std::string& error) {
    if (!item.is_object()) {
        error = where + " is not an object";
        return false;
    }
    if (!ReadString(item, "name", where, map.name, error) ||
        !ReadString(item, "id", where, map.id, error)) {
        return false;
    }
    const json* actions = ReadArray(item, "actions", where, error);
    // nullptr can mean absent or not an array, and only `error` tells them apart. It must
    // therefore be empty on entry, which FromJson ensures by clearing it first.
    if (!error.empty()) return false;
    if (actions) {
        for (size_t i = 0; i < actions->size(); ++i) {
            const json& a = (*actions)[i];
            // The location grows with the nesting, so a bad name in the third action of the first
            // map reads "maps[0].actions[2].name is not a string".
            std::string at = where + ".actions[" + std::to_string(i) + "]";
            if (!a.is_object()) {
                error = at + " is not an object";
                return false;
            }
            InputActionAsset::Action action;
            if (!ReadString(a, "name", at, action.name, error) ||
                !ReadString(a, "type", at, action.type, error) ||
                !ReadString(a, "id", at, action.id, error)) {
                return false;
            }
            map.actions.push_back(std::move(action));
        }
    }
    const json* bindings = ReadArray(item, "bindings", where, error);
    if (!error.empty()) return false;
    if (bindings) {
        for (size_t i = 0; i < bindings->size(); ++i) {
            const json& b = (*bindings)[i];
            std::string at = where + ".bindings[" + std::to_string(i) + "]";
            if (!b.is_object()) {
                error = at + " is not an object";
                return false;
            }
            // The action is kept as plain text and is not checked against the map's actions, so a
            // binding that names an unknown action still loads.
            InputActionAsset::Binding binding;
            if (!ReadString(b, "path", at, binding.path, error) ||
                !ReadString(b, "action", at, binding.action, error) ||
                !ReadString(b, "id", at, binding.id, error)) {
                return false;
            }
            map.bindings.push_back(std::move(binding));
        }
    }
    return true;
}

}  // namespace

const InputActionAsset::Action* InputActionAsset::Map::FindAction(std::string_view nameOrId) const {
    // All names are tried before any id, so an action whose name matches wins over an earlier one
    // whose id does.
    for (const Action& action : actions) {
        if (action.name == nameOrId) return &action;
    }
    for (const Action& action : actions) {
        // Without the empty check, an empty search text would match the first action that has no
        // id.
        if (!action.id.empty() && action.id == nameOrId) return &action;
    }
    return nullptr;
}

const InputActionAsset::Map* InputActionAsset::FindMap(std::string_view mapName) const {
    for (const Map& map : maps) {
        if (map.name == mapName) return &map;
    }
    return nullptr;
}

std::optional<InputActionAsset> InputActionAsset::FromJson(std::string_view text,
                                                           std::string& error) {
    error.clear();
    try {
        // The last argument turns parse exceptions off: malformed text comes back as a discarded
        // value, tested next.
        json root = json::parse(text.begin(), text.end(), nullptr, false);
        if (root.is_discarded()) {
            error = "not valid JSON";
            return std::nullopt;
        }
        if (!root.is_object()) {
            error = "the top level is not an object";
            return std::nullopt;
        }
        InputActionAsset asset;
        if (!ReadString(root, "name", "asset", asset.name, error)) return std::nullopt;
        const json* maps = ReadArray(root, "maps", "asset", error);
        if (!error.empty()) return std::nullopt;
        if (maps) {
            for (size_t i = 0; i < maps->size(); ++i) {
                Map map;
                // One bad map rejects the whole asset, so the caller gets either everything or
                // nothing.
                if (!ReadMap((*maps)[i], "maps[" + std::to_string(i) + "]", map, error)) {
                    return std::nullopt;
                }
                asset.maps.push_back(std::move(map));
            }
        }
        return asset;
    } catch (const std::exception& e) {
        // Checked above member by member; this only guards the boundary.
        error = e.what();
        return std::nullopt;
    }
}

std::shared_ptr<InputActionAsset> InputActionAsset::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("input actions " + file.string() + ": cannot be read");
        return nullptr;
    }
    std::ostringstream text;
    // An empty file gives empty text, which FromJson then reports as not valid JSON.
    text << in.rdbuf();
    std::string error;
    auto asset = FromJson(text.str(), error);
    if (!asset) {
        Log::Error("input actions " + file.string() + ": " + error);
        return nullptr;
    }
    return std::make_shared<InputActionAsset>(std::move(*asset));
}

bool InputActionAsset::Register(Engine& engine, const std::filesystem::path& file,
                                const std::string& name) {
    // Loading comes first, so a file that fails adds nothing under `name`.
    std::shared_ptr<InputActionAsset> asset = LoadFile(file);
    if (!asset) return false;
    engine.assets.Add(name, std::move(asset));
    return true;
}

}  // namespace engine
