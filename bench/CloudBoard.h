/// Leaderboard databases of a given size for the server benchmarks, made once and kept under the
/// system temp dir, and the bearer tokens of their players.
#pragma once

#include <filesystem>
#include <string>

namespace cloudbench {

inline constexpr const char* BOARD = "HighScore";

/// The bearer token of seeded player `index` (from 0): 64 hex digits, like the server's own.
std::string PlayerToken(long index);

/// A database file holding `players` players, each with a best score on BOARD, in the schema the
/// current SqliteStorage makes (a schema change makes a new file). Copy it before writing to it.
/// Throws std::runtime_error when it cannot be made.
std::filesystem::path SeededBoard(long players);

}  // namespace cloudbench
