// The preferences file may be anything after a crash, a bad disk or a meddling player:
// opening, reading, saving and reopening it never crashes, and a save always lands somewhere.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("parkour-fuzz-prefs-" + std::to_string(::getpid()));
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});  // damage is expected
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    std::filesystem::create_directories(Folder());
    const auto file = Folder() / "prefs.sqlite3";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::PrefsStore store(file);
        store.GetInt("StoneCount");
        store.GetString("PlayerName");
        store.SetInt("StoneCount", store.GetInt("StoneCount") + 1);
        store.SetString("PlayerName", "fuzz");
        // Nothing holds the file and the folder is writable: a damaged file is replaced.
        if (!store.Save()) std::abort();
    }
    engine::PrefsStore reopened(file);
    if (reopened.GetString("PlayerName") != "fuzz") std::abort();
    return 0;
}
