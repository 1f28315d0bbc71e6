/// What PrefsStore does to the SQLite file itself: checks, moving a damaged file aside and
/// reading back what is still readable in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine::prefsfile {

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

/// Copies every row still readable from the store at `aside` (left untouched: it is read
/// through a temporary copy) into the prefs table of `into`; returns the keys copied.
std::vector<std::string> RecoverRows(const std::filesystem::path& aside, sqlite3* into);

/// "file:" URI of `file` with `query` ("mode=ro"), for opening a file SQLite must not write.
std::string ReadOnlyUri(const std::filesystem::path& file, std::string_view query);

}  // namespace engine::prefsfile
