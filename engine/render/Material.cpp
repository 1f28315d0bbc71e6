/*
 * Keeps a material's colours as a small list of name and value pairs searched from the front.
 * SetColor overwrites a matching entry before it would append, so each name appears once and the
 * first match is the only one.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Material> Material::Make(std::string name, Color color) {
    auto material = std::make_shared<Material>(std::move(name));
    material->SetColor(BASE_COLOR, color);
    return material;
}

bool Material::HasColor(std::string_view prop) const {
    return std::any_of(colors.begin(), colors.end(),
                       [&](const auto& entry) { return entry.first == prop; });
}

Color Material::GetColor(std::string_view prop) const {
    for (const auto& [key, value] : colors) {
        if (key == prop) return value;
    }
    return {};
}

void Material::SetColor(std::string_view prop, Color color) {
    for (auto& [key, value] : colors) {
        if (key == prop) {
            value = color;
            return;
        }
    }
    colors.emplace_back(std::string(prop), color);
}

Color Material::DrawColor() const {
    // Linear scans of a couple of entries: cheaper than a map at this size.
    for (const auto& [key, value] : colors) {
        if (key == BASE_COLOR) return value;
    }
    // Reached only without a base colour; GetColor then supplies the default Color if this name is
    // absent too.
    return GetColor(COLOR);
}

std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

}  // namespace engine
