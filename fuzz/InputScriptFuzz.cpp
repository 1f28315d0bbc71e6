// Input scripts come from files anyone can hand the program: parsing never crashes, every
// script that parses serialises to text that parses back to the same events, and typed text
// is always what a field may take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"
#include "engine/input/TypedText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = engine::InputScript::Parse(text, error);
    if (!script) return 0;
    for (const auto& entry : script->Entries()) {
        const bool isText = entry.event.kind == engine::InputEventKind::Text;
        if (isText != engine::IsTypedText(entry.event.text)) std::abort();
    }
    const std::string again = script->Serialize();
    const auto back = engine::InputScript::Parse(again, error);
    if (!back || back->Entries() != script->Entries()) std::abort();
    return 0;
}
