// Input scripts come from files anyone can hand the program: parsing never crashes, and every
// script that parses serialises to text that parses back to the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = engine::InputScript::Parse(text, error);
    if (!script) return 0;
    const std::string again = script->Serialize();
    const auto back = engine::InputScript::Parse(again, error);
    if (!back || back->Entries() != script->Entries()) std::abort();
    return 0;
}
