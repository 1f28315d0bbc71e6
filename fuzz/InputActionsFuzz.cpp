// The input-actions JSON is read at start-up from the assets: parsing never throws or crashes,
// and what it accepts can be looked up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/InputActionAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto asset = engine::InputActionAsset::FromJson(text, error);
    if (!asset) return 0;
    for (const auto& map : asset->maps) {
        asset->FindMap(map.name);
        for (const auto& binding : map.bindings) map.FindAction(binding.action);
    }
    return 0;
}
