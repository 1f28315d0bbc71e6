/// What the stores that keep the player's data in SQLite files do to the files themselves:
/// telling damage from a lock, checking integrity and moving a damaged file aside whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine::sqlitefile {

/// The files SQLite keeps beside a database, named by what follows the database's name.
inline constexpr const char* SIDECAR_SUFFIXES[] = {"-wal", "-shm", "-journal"};

/// `file` with `suffix` appended to its name ("prefs.sqlite3" + "-wal").
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix);

/// Whether an error code means the file's contents are bad (not a lock, permission or disk).
bool IsDamage(int code);
/// Whether an error code means the file or its folder cannot be written.
bool IsNotWritable(int code);
/// Whether an error code means another connection holds the file.
bool IsBusy(int code);

/// Runs the quick integrity check; empty when the file is sound, else what is wrong.
std::string QuickCheck(sqlite3* db);

/// Renames the store and its sidecars to `<file>.corrupt-<unix-seconds>`; empty (and `error`
/// set) when the store could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error);

}  // namespace engine::sqlitefile
