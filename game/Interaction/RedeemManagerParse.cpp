// RedeemManager: reading the codes of the remote configuration and normalising codes.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/cloud/wire/CloudText.h"
#include "game/Interaction/RedeemManager.h"

// Unreadable leaves out.codes empty, while Partial keeps the codes read before the entry that
// stopped the loop. Ok does not touch error, so an old text in it may remain.
RedeemManager::ParseResult RedeemManager::ParseRedeemData(std::string_view json, RedeemData& out,
                                                          std::string& error) {
    out.codes.clear();
    if (json.size() > MAX_CONFIG_BYTES) {
        error = "configuration is larger than 64 KiB";
        return ParseResult::Unreadable;
    }
    // The last argument turns exceptions off: malformed text yields a discarded value, which the
    // next test catches.
    const nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return ParseResult::Unreadable;
    }
    auto codes = root.find("codes");
    if (codes == root.end() || codes->is_null()) return ParseResult::Ok;  // no codes at all
    if (!codes->is_array()) {
        error = "'codes' is not an array";
        return ParseResult::Unreadable;
    }
    size_t index = 0;
    for (const nlohmann::json& element : *codes) {
        // The comparison uses the count before the increment, so with a limit of 1000 it is the
        // 1001st entry that stops the loop. Entries skipped for their value count as well. Past
        // this line index is one-based, as the message below needs.
        if (index++ == MAX_CODES) {
            error = "more than 1000 codes; the rest are not read";
            return ParseResult::Partial;
        }
        auto key = element.is_object() ? element.find("key") : element.end();
        if (!element.is_object() || key == element.end() || !key->is_string()) {
            error = "code " + std::to_string(index) + " has no text 'key'";
            return ParseResult::Partial;
        }
        auto value = element.find("value");
        // Only whole numbers within 32 bits count; 2.5 or 1e12 are not rewards.
        if (value == element.end() || !value->is_number_integer()) continue;
        // Non-negative numbers are compared as unsigned 64-bit, because one beyond the signed
        // range would wrap if read as signed. 2147483647 is kept and 2147483648 is skipped.
        if (value->is_number_unsigned()) {
            if (value->get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                continue;
            }
        } else {
            const std::int64_t v = value->get<std::int64_t>();
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                continue;
            }
        }
        out.codes.push_back({key->get<std::string>(), value->get<std::int32_t>()});
    }
    return ParseResult::Ok;
}

bool RedeemManager::IsBlank(std::string_view code) {
    return engine::cloud::TrimWhitespace(code).empty();
}

// An empty result means the code is unusable. The length limit applies after trimming, so " ab1 "
// becomes "AB1" whatever the padding. Only ASCII letters change: the bytes of longer UTF-8
// characters lie outside a to z and pass through untouched.
std::string RedeemManager::Normalise(std::string_view code) {
    const std::string_view trimmed = engine::cloud::TrimWhitespace(code);
    if (trimmed.empty() || trimmed.size() > MAX_CODE_BYTES ||
        !engine::cloud::IsValidUtf8(trimmed) || engine::cloud::HasControlCharacters(trimmed)) {
        return {};
    }
    std::string out(trimmed);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}
