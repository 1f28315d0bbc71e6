/*
 * Stores label text, counting only real changes in version.
 */
#include "engine/ui/Label.h"

#include <utility>

namespace engine {

void Label::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    ++version;
}

}  // namespace engine
