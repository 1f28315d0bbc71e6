// The parkour program: command line, headless driver and the real clock.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "scenes/Report.h"
#include "scenes/Scenes.h"

namespace {

struct Options {
    bool headless = false;
    long long frames = -1;
    std::optional<std::uint64_t> seed;
    std::filesystem::path dataDir;
    int scene = scenes::HOME;
    bool report = false;
};

constexpr long long DEMO_FRAMES = 144 * 10;

void Usage() {
    std::fprintf(stderr,
                 "usage: parkour [--headless] [--frames N] [--seed N] [--data-dir DIR]\n"
                 "               [--scene N] [--report]\n");
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
    return err == std::errc() && end == text.data() + text.size();
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "parkour";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "parkour";
    }
    return std::filesystem::current_path() / "parkour-data";
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "parkour: %s needs a value\n", argv[i]);
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--report") {
            o.report = true;
        } else if (arg == "--frames" || arg == "--seed" || arg == "--scene" ||
                   arg == "--data-dir") {
            auto v = value();
            if (!v) return std::nullopt;
            bool ok = true;
            if (arg == "--frames") ok = ParseNumber(*v, o.frames) && o.frames >= 0;
            if (arg == "--scene") ok = ParseNumber(*v, o.scene);
            if (arg == "--seed") {
                std::uint64_t s = 0;
                ok = ParseNumber(*v, s);
                o.seed = s;
            }
            if (arg == "--data-dir") o.dataDir = std::string(*v);
            if (!ok) {
                std::fprintf(stderr, "parkour: bad value for %s: %.*s\n", argv[i - 1],
                             static_cast<int>(v->size()), v->data());
                return std::nullopt;
            }
        } else {
            std::fprintf(stderr, "parkour: unknown option %s\n", argv[i]);
            Usage();
            return std::nullopt;
        }
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = Parse(argc, argv);
    if (!options) return 2;
    Options& o = *options;

    if (!o.headless) {
        engine::Log::Info("no window backend in this build: running the headless demo");
        o.headless = true;
        if (o.frames < 0) o.frames = DEMO_FRAMES;
    }
    if (o.frames < 0) o.frames = DEMO_FRAMES;

    engine::EngineConfig config;
    config.dataDir = o.dataDir;
    config.seed = o.seed;
    engine::Engine engine(config);
    scenes::RegisterAll(engine);
    if (o.scene != scenes::HOME && o.scene != scenes::RUN) {
        std::fprintf(stderr, "parkour: no scene %d (0 home, 1 run)\n", o.scene);
        return 2;
    }
    engine.LoadSceneNow(o.scene);

    for (long long frame = 0; frame < o.frames; ++frame) {
        engine.Frame(engine::TimeState::DEFAULT_STEP);
    }
    engine.Prefs().Save();
    if (o.report) std::cout << scenes::BuildReport(engine, o.frames).dump(2) << std::endl;
    return 0;
}
