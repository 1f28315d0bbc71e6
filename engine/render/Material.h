/// Surface look of a renderer: named colour properties and whether it blends.
///
/// The backend draws with "_BaseColor" when present, else "_Color", else white; the
/// alpha of that colour is used only when `transparent` is set.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/math/Vec.h"

namespace engine {

class Material : public Resource {
public:
    static constexpr std::string_view BASE_COLOR = "_BaseColor";
    static constexpr std::string_view COLOR = "_Color";

    Material() = default;
    explicit Material(std::string name) : name(std::move(name)) {}

    /// A new opaque material whose only property is "_BaseColor" = `color`.
    static std::shared_ptr<Material> Make(std::string name, Color color);

    std::string name;
    bool transparent = false;

    bool HasColor(std::string_view prop) const;
    /// The property's value; white when the material has no such property.
    Color GetColor(std::string_view prop) const;
    /// Sets (or adds) the property.
    void SetColor(std::string_view prop, Color color);
    /// The colour the backend draws with ("_BaseColor", else "_Color", else white).
    Color DrawColor() const;

    /// An independent copy (same name, same properties).
    std::shared_ptr<Material> Clone() const;

private:
    std::vector<std::pair<std::string, Color>> colors;
};

}  // namespace engine
