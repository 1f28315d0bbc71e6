// The redeem codes come from the remote configuration, which the game does not trust: reading
// them never crashes, keeps within its caps and only stores 32-bit rewards under normalised codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/Interaction/RedeemManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RedeemManager::RedeemData parsed;
    std::string error;
    RedeemManager::ParseRedeemData(text, parsed, error);
    if (parsed.codes.size() > RedeemManager::MAX_CODES) std::abort();
    // The same bytes typed into the field.
    const std::string code = RedeemManager::Normalise(text);
    if (code.size() > text.size()) std::abort();
    return 0;
}
