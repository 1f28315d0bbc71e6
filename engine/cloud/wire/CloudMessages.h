/// The bodies the game's HTTP client and parkour-cloud exchange under /v1/, with one plain
/// parse function per body so that each can be fuzzed on its own. Parsers never throw: they
/// return false and say why in `error`.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::cloud {

/// Largest request body the server reads.
inline constexpr size_t MAX_BODY_BYTES = 4096;
inline constexpr int MIN_LIMIT = 1;
inline constexpr int MAX_LIMIT = 100;

using Attributes = std::map<std::string, std::string>;

struct GuestSignInResponse {
    std::string playerId;
    std::string token;
};
struct NameRequest {
    std::string name;
};
struct NameResponse {
    std::string name;
};
struct ScoreRequest {
    double score = 0;
};
struct ScoreEntry {
    /// 1 for the best. 0 means not worked out: a submission's reply carries the player's best
    /// without a rank, since finding it would cost the size of the board and nothing uses it.
    int rank = 0;
    std::string playerId;
    std::string name;
    double score = 0;
};
struct ScoresPage {
    std::vector<ScoreEntry> results;
};
struct ConfigRequest {
    Attributes user;
    Attributes app;
};
struct ConfigValues {
    std::map<std::string, std::string> values;
};
struct ErrorBody {
    std::string error;
    std::string message;
};

std::string ToJson(const GuestSignInResponse& m);
std::string ToJson(const NameRequest& m);
std::string ToJson(const NameResponse& m);
std::string ToJson(const ScoreRequest& m);
std::string ToJson(const ScoreEntry& m);
std::string ToJson(const ScoresPage& m);
std::string ToJson(const ConfigRequest& m);
std::string ToJson(const ConfigValues& m);
std::string ToJson(const ErrorBody& m);

// Requests (server side, untrusted).
/// {"name": text}; the name checked and cleaned by ValidateDisplayName.
bool ParseNameRequest(std::string_view body, NameRequest& out, std::string& error);
/// {"score": number}, checked by ValidateScore.
bool ParseScoreRequest(std::string_view body, ScoreRequest& out, std::string& error);
/// A score a board keeps: finite and within the 32-bit signed range.
bool ValidateScore(double score, std::string& error);
/// {"user": {text: text}, "app": {text: text}}, both optional; an empty body is two empty records.
bool ParseConfigRequest(std::string_view body, ConfigRequest& out, std::string& error);
/// A decimal limit in MIN_LIMIT..MAX_LIMIT (a query parameter).
bool ParseLimit(std::string_view text, int& out, std::string& error);

// Responses (client side; a server is trusted no further than its format).
bool ParseGuestSignInResponse(std::string_view body, GuestSignInResponse& out, std::string& error);
bool ParseNameResponse(std::string_view body, NameResponse& out, std::string& error);
bool ParseScoreEntry(std::string_view body, ScoreEntry& out, std::string& error);
bool ParseScoresPage(std::string_view body, ScoresPage& out, std::string& error);
bool ParseConfigValues(std::string_view body, ConfigValues& out, std::string& error);
bool ParseErrorBody(std::string_view body, ErrorBody& out, std::string& error);

/// A remote-configuration file: one JSON object whose members are the keys; a string member is
/// its value as it stands, any other member is served as its JSON text.
bool ParseRemoteConfigFile(std::string_view text, ConfigValues& out, std::string& error);

}  // namespace engine::cloud
