/// What the program says and checks around a run: exit codes, its one-line messages, whether
/// an output can be written, and a data folder that lives for one run only.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Format.h"

namespace app {

// Exit codes: 0 done as asked, 1 something asked for did not happen (said on one line),
// 2 a command line that cannot be run.
constexpr int EXIT_NOT_DONE = 1;
constexpr int EXIT_USAGE = 2;

/// Prints "parkour: <line>" to standard error.
inline void Say(const std::string& line) {
    std::fprintf(stderr, "parkour: %s\n", line.c_str());
}

/// Why `file` cannot be written, or empty when it looks writable.
inline std::string WhyNotWritable(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(file, ec)) return "it is a folder";
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec))
        return "its folder " + engine::PrintablePath(folder) + " does not exist";
    const bool exists = fs::exists(file, ec);
    if (::access(exists ? file.c_str() : folder.c_str(), W_OK) != 0) {
        return std::string(exists ? "it" : "its folder") + " is not writable";
    }
    return {};
}

/// A folder made for one run and removed after it.
class RunFolder {
public:
    RunFolder() {
        std::string name =
            (std::filesystem::temp_directory_path() / "parkour-demo-XXXXXX").string();
        if (::mkdtemp(name.data())) path = name;
    }
    ~RunFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    RunFolder(const RunFolder&) = delete;
    std::filesystem::path path;
};

}  // namespace app
