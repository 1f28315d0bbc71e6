/// Where parkour-cloud keeps players and boards. Every call is one transaction, so a request
/// either happens whole or not at all; players are found by the digest of their token only.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/cloud/wire/CloudMessages.h"

namespace cloudserver {

/// A storage call that could not be completed; what() says why and never holds a token.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Storage {
public:
    virtual ~Storage() = default;
    /// A new guest known by `tokenHash`; returns its player id.
    virtual std::string CreatePlayer(const std::string& tokenHash) = 0;
    /// The id of the player a live (known, unexpired) token belongs to; nullopt otherwise.
    virtual std::optional<std::string> PlayerOf(const std::string& tokenHash) = 0;
    /// nullopt when no player has this token.
    virtual std::optional<std::string> SetName(const std::string& tokenHash,
                                               const std::string& name) = 0;
    /// Keeps the player's best on `board`; returns the player's entry with that best and rank 0
    /// (not worked out), nullopt for no player.
    virtual std::optional<engine::cloud::ScoreEntry> SubmitScore(const std::string& tokenHash,
                                                                 const std::string& board,
                                                                 double score) = 0;
    /// Best first; equal scores in the order they were reached.
    virtual std::vector<engine::cloud::ScoreEntry> TopScores(const std::string& board,
                                                             int limit) = 0;
    /// Why the store cannot serve now (its file vanished or was replaced, writes fail), or
    /// nullopt while it can.
    virtual std::optional<std::string> Fault() = 0;
};

}  // namespace cloudserver
