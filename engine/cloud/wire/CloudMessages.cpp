/*
 * Turns the message structs into JSON text and reads them back from untrusted text. Body parsers
 * start with ParseObject, then pull members out through the small typed readers, which stop at the
 * first failure and leave its reason in `error`. Parsers that carry a rule beyond shape pass the
 * value on to a validator, ValidateDisplayName or ValidateScore. Nothing here keeps state between
 * calls. A parser that returns false may already have written part of `out`, so callers should use
 * it only after true.
 */
#include "engine/cloud/wire/CloudMessages.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/cloud/wire/CloudText.h"

namespace engine::cloud {

using nlohmann::json;

namespace {

// Parses without exceptions; non-objects are refused here so every caller can index safely.
bool ParseObject(std::string_view body, json& out, std::string& error) {
    // The last argument turns exceptions off: malformed text yields a discarded value instead of a
    // throw, which keeps the promise that parsers never throw.
    out = json::parse(body.begin(), body.end(), nullptr, false);
    if (out.is_discarded()) {
        error = "body is not valid JSON";
        return false;
    }
    if (!out.is_object()) {
        error = "body is not a JSON object";
        return false;
    }
    return true;
}

// An explicit null counts as absent. An absent optional member returns true with `out` and `error`
// untouched, so the struct's default stays; a member of the wrong type fails even when optional.
bool GetString(const json& j, const char* key, std::string& out, std::string& error,
               bool required = true) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (required) error = std::string("missing '") + key + "'";
        return !required;
    }
    if (!it->is_string()) {
        error = std::string("'") + key + "' is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool GetNumber(const json& j, const char* key, double& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) {
        error = std::string("missing or non-numeric '") + key + "'";
        return false;
    }
    out = it->get<double>();
    return true;
}

// An absent or null record is accepted and adds nothing to `out`. Entries are copied one by one,
// so a non-string value midway leaves the earlier ones in place.
bool ReadAttributes(const json& j, const char* key, Attributes& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_object()) {
        error = std::string("'") + key + "' is not an object";
        return false;
    }
    for (const auto& [name, value] : it->items()) {
        if (!value.is_string()) {
            error = std::string("attribute values of '") + key + "' must be strings";
            return false;
        }
        out[name] = value.get<std::string>();
    }
    return true;
}

// Shared by the single entry and the page, so both send the same member names, the ones ReadEntry
// looks for.
json EntryJson(const ScoreEntry& m) {
    return {{"rank", m.rank}, {"playerId", m.playerId}, {"name", m.name}, {"score", m.score}};
}

bool ReadEntry(const json& j, ScoreEntry& out, std::string& error) {
    if (!j.is_object()) {
        error = "entry is not an object";
        return false;
    }
    double rank = 0;
    if (!GetNumber(j, "rank", rank, error) || !GetNumber(j, "score", out.score, error)) {
        return false;
    }
    // Checked before the cast because converting a double that int cannot hold is undefined
    // behaviour. Within range the cast drops any fraction, so 2.7 becomes 2.
    if (!std::isfinite(rank) || rank < std::numeric_limits<int>::min() ||
        rank > std::numeric_limits<int>::max()) {
        error = "rank out of range";
        return false;
    }
    out.rank = static_cast<int>(rank);
    // Both texts may be missing and then stay empty in a fresh entry; rank and score may not.
    return GetString(j, "playerId", out.playerId, error, false) &&
           GetString(j, "name", out.name, error, false);
}

}  // namespace

std::string ToJson(const GuestSignInResponse& m) {
    return json{{"playerId", m.playerId}, {"token", m.token}}.dump();
}
std::string ToJson(const NameRequest& m) {
    // The replace handler swaps ill-formed UTF-8 for U+FFFD. The default handler would throw from
    // dump on such a name.
    return json{{"name", m.name}}.dump(-1, ' ', false, json::error_handler_t::replace);
}
std::string ToJson(const NameResponse& m) {
    return json{{"name", m.name}}.dump(-1, ' ', false, json::error_handler_t::replace);
}
std::string ToJson(const ScoreRequest& m) {
    return json{{"score", m.score}}.dump();
}
std::string ToJson(const ScoreEntry& m) {
    return EntryJson(m).dump(-1, ' ', false, json::error_handler_t::replace);
}
std::string ToJson(const ScoresPage& m) {
    // Starts as an explicit array because a default json is null: a page without entries must go
    // out as {"results":[]}, which ParseScoresPage accepts, while a null there is refused.
    json results = json::array();
    for (const ScoreEntry& e : m.results) results.push_back(EntryJson(e));
    return json{{"results", results}}.dump(-1, ' ', false, json::error_handler_t::replace);
}
std::string ToJson(const ConfigRequest& m) {
    return json{{"user", m.user}, {"app", m.app}}.dump(-1, ' ', false,
                                                       json::error_handler_t::replace);
}
std::string ToJson(const ConfigValues& m) {
    return json{{"values", m.values}}.dump(-1, ' ', false, json::error_handler_t::replace);
}
std::string ToJson(const ErrorBody& m) {
    return json{{"error", m.error}, {"message", m.message}}.dump(-1, ' ', false,
                                                                 json::error_handler_t::replace);
}

// The name is read into `raw` first, so `out.name` changes only once ValidateDisplayName has
// accepted and cleaned it.
bool ParseNameRequest(std::string_view body, NameRequest& out, std::string& error) {
    json j;
    std::string raw;
    return ParseObject(body, j, error) && GetString(j, "name", raw, error) &&
           ValidateDisplayName(raw, out.name, error);
}

bool ParseScoreRequest(std::string_view body, ScoreRequest& out, std::string& error) {
    json j;
    return ParseObject(body, j, error) && GetNumber(j, "score", out.score, error) &&
           ValidateScore(out.score, error);
}

// The bounds are inclusive and fractions pass: 12.5 and 2147483647 are kept, 2147483648 is
// refused. The finite test comes first because NaN compares false with both bounds and would slip
// through the range test.
bool ValidateScore(double score, std::string& error) {
    if (!std::isfinite(score)) {
        error = "score is not finite";
        return false;
    }
    if (score < std::numeric_limits<std::int32_t>::min() ||
        score > std::numeric_limits<std::int32_t>::max()) {
        error = "score is outside the 32-bit range";
        return false;
    }
    return true;
}

bool ParseConfigRequest(std::string_view body, ConfigRequest& out, std::string& error) {
    // A body of nothing but JSON white space counts as no attributes and returns before the
    // parser, which would reject it as invalid JSON.
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
    json j;
    return ParseObject(body, j, error) && ReadAttributes(j, "user", out.user, error) &&
           ReadAttributes(j, "app", out.app, error);
}

bool ParseLimit(std::string_view text, int& out, std::string& error) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end test is what refuses "12a".
    // Empty text, a leading space and a plus sign fail through `ec`, and "-5" parses but falls
    // below MIN_LIMIT.
    if (ec != std::errc() || end != text.data() + text.size() || value < MIN_LIMIT ||
        value > MAX_LIMIT) {
        // The bounds are written out in this text, so it has to change together with MIN_LIMIT and
        // MAX_LIMIT.
        error = "limit must be a whole number from 1 to 100";
        return false;
    }
    out = value;
    return true;
}

bool ParseGuestSignInResponse(std::string_view body, GuestSignInResponse& out, std::string& error) {
    json j;
    if (!ParseObject(body, j, error) || !GetString(j, "playerId", out.playerId, error) ||
        !GetString(j, "token", out.token, error)) {
        return false;
    }
    // GetString is satisfied by a member that is present but empty, so "token": "" needs its own
    // check.
    if (out.token.empty()) {
        error = "empty token";
        return false;
    }
    return true;
}

bool ParseNameResponse(std::string_view body, NameResponse& out, std::string& error) {
    json j;
    return ParseObject(body, j, error) && GetString(j, "name", out.name, error);
}

bool ParseScoreEntry(std::string_view body, ScoreEntry& out, std::string& error) {
    json j;
    return ParseObject(body, j, error) && ReadEntry(j, out, error);
}

bool ParseScoresPage(std::string_view body, ScoresPage& out, std::string& error) {
    json j;
    if (!ParseObject(body, j, error)) return false;
    auto it = j.find("results");
    if (it == j.end() || !it->is_array()) {
        error = "missing 'results' array";
        return false;
    }
    // Replaces what the caller's page held before. Entries keep the order of the array, and one
    // bad entry fails the whole page.
    out.results.clear();
    for (const json& e : *it) {
        ScoreEntry entry;
        if (!ReadEntry(e, entry, error)) return false;
        out.results.push_back(std::move(entry));
    }
    return true;
}

bool ParseConfigValues(std::string_view body, ConfigValues& out, std::string& error) {
    json j;
    if (!ParseObject(body, j, error)) return false;
    auto it = j.find("values");
    if (it == j.end() || !it->is_object()) {
        error = "missing 'values' object";
        return false;
    }
    out.values.clear();
    for (const auto& [key, value] : it->items()) {
        if (!value.is_string()) {
            error = "configuration values must be strings";
            return false;
        }
        out.values[key] = value.get<std::string>();
    }
    return true;
}

// Only the `error` member is required; a reply without a message still parses.
bool ParseErrorBody(std::string_view body, ErrorBody& out, std::string& error) {
    json j;
    return ParseObject(body, j, error) && GetString(j, "error", out.error, error) &&
           GetString(j, "message", out.message, error, false);
}

// Unlike ParseConfigValues, the members sit at the top level and may have any type. {"speed": 3,
// "mode": "easy"} gives "3" and "easy": the string is stored without quotes, while numbers,
// booleans, null, arrays and objects are stored as compact JSON.
bool ParseRemoteConfigFile(std::string_view text, ConfigValues& out, std::string& error) {
    json j;
    if (!ParseObject(text, j, error)) return false;
    out.values.clear();
    for (const auto& [key, value] : j.items()) {
        out.values[key] = value.is_string()
                              ? value.get<std::string>()
                              : value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return true;
}

}  // namespace engine::cloud
