/// What PrefsStore does to its SQLite file beyond the shared file handling
/// (engine/sqlite/SqliteFile.h): reading back what is still readable in a damaged one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sqlite/SqliteFile.h"

struct sqlite3;

namespace engine::prefsfile {

/// Copies every row still readable from the store at `aside` (left untouched: it is read
/// through a temporary copy) into the prefs table of `into`; returns the keys copied.
std::vector<std::string> RecoverRows(const std::filesystem::path& aside, sqlite3* into);

/// "file:" URI of `file` with `query` ("mode=ro"), for opening a file SQLite must not write.
std::string ReadOnlyUri(const std::filesystem::path& file, std::string_view query);

}  // namespace engine::prefsfile
