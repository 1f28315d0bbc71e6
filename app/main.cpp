// The parkour program: the command line, the window or headless driver and the real clock.
#include <SDL.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/RunSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/prefs/DirectoryLock.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsService.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"
#include "game/scenes/Report.h"
#include "game/scenes/Scenes.h"

namespace {

using app::EXIT_NOT_DONE;
using app::EXIT_USAGE;
using app::RunFolder;
using app::Say;
using app::WhyNotWritable;
using engine::PrintablePath;

// The window loop and the headless loop both pass this one step to the engine, so a frame covers
// the same game time with or without a display.
constexpr double STEP = engine::TimeState::DEFAULT_STEP;
// 2880 frames. DemoScript puts its last event at frame 2145, so its whole script fits into the
// run.
constexpr long long DEMO_FRAMES = 144 * 20;
constexpr int MAX_CATCH_UP_FRAMES = 8;
constexpr int WINDOW_WIDTH = 540;
constexpr int WINDOW_HEIGHT = 960;
constexpr int MAX_WINDOW_SIDE = 8192;
// The trailing space belongs to the prefix: ParseNumber skips no blanks, so the number must follow
// the prefix directly. SaveRecording writes both prefixes and ReadHeader looks for them, so
// changing one leaves existing recordings without a readable header.
constexpr std::string_view SEED_LINE = "# seed ";
constexpr std::string_view SCENE_LINE = "# scene ";

// What the command line asked for. The optionals and the Given flags keep "not given" apart from a
// given value that equals the default, because main later fills the gaps from a recording's
// header, the demo or a fallback.
struct Options {
    bool headless = false;
    // Negative means no limit was given: a window then runs until it is closed or its screenshot
    // is taken, and a headless run takes DEMO_FRAMES. Zero is a valid request.
    long long frames = -1;
    std::optional<std::uint64_t> seed;
    std::filesystem::path input;
    std::filesystem::path record;
    std::filesystem::path dataDir;
    bool dataDirGiven = false;
    std::string cloudUrl;  // a parkour-cloud server; empty: the local backend
    std::optional<int> scene;
    std::filesystem::path screenshot;
    long long atFrame = 1;
    bool atFrameGiven = false;
    bool report = false;
    int windowWidth = WINDOW_WIDTH;
    int windowHeight = WINDOW_HEIGHT;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: parkour [--headless] [--frames N] [--seed N] [--input FILE]\n"
                 "               [--record FILE] [--data-dir DIR] [--scene N]\n"
                 "               [--cloud http://HOST:PORT]\n"
                 "               [--screenshot FILE --at-frame N] [--window WxH] [--report]\n");
}

// True only when the whole text is one number that fits T. "12" passes; "12x" stops at the x and
// fails, though `out` already holds 12, so callers must not use `out` after false. An empty text,
// a leading blank or plus sign, and a minus sign for an unsigned T fail too.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
    return err == std::errc() && end == text.data() + text.size();
}

/// "WxH", each side a whole number of pixels from 1 to MAX_WINDOW_SIDE.
bool ParseWindowSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
           width >= 1 && height >= 1 && width <= MAX_WINDOW_SIDE && height <= MAX_WINDOW_SIDE;
}

// Takes the first of three places that is available; a variable that is set but empty counts as
// unset. With XDG_DATA_HOME=/data the result is /data/parkour. Nothing is created here.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "parkour";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "parkour";
    }
    return std::filesystem::current_path() / "parkour-data";
}

// Returns nothing once a problem has been said, and main then exits with EXIT_USAGE. Options are
// read left to right and a repeated one overwrites the earlier value. Checks that involve several
// options wait until all are read, so their order on the command line does not matter.
std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--report") {
            o.report = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        }
        const bool takesValue = arg == "--frames" || arg == "--seed" || arg == "--scene" ||
                                arg == "--data-dir" || arg == "--input" || arg == "--record" ||
                                arg == "--screenshot" || arg == "--at-frame" || arg == "--cloud" ||
                                arg == "--window";
        if (!takesValue) {
            Say("unknown option " + engine::Printable(arg));
            Usage();
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            Say(std::string(arg) + " needs a value");
            return std::nullopt;
        }
        const std::string_view v = argv[++i];
        bool ok = true;
        if (arg == "--frames") ok = ParseNumber(v, o.frames) && o.frames >= 0;
        if (arg == "--at-frame") {
            ok = ParseNumber(v, o.atFrame) && o.atFrame >= 1;
            o.atFrameGiven = true;
        }
        if (arg == "--scene") {
            int scene = 0;
            ok = ParseNumber(v, scene) && (scene == scenes::HOME || scene == scenes::RUN);
            o.scene = scene;
        }
        if (arg == "--seed") {
            std::uint64_t s = 0;
            ok = ParseNumber(v, s);
            o.seed = s;
        }
        if (arg == "--data-dir") {
            o.dataDir = std::string(v);
            o.dataDirGiven = true;
        }
        if (arg == "--window") ok = ParseWindowSize(v, o.windowWidth, o.windowHeight);
        if (arg == "--cloud") o.cloudUrl = std::string(v);
        if (arg == "--input") o.input = std::string(v);
        if (arg == "--record") o.record = std::string(v);
        if (arg == "--screenshot") o.screenshot = std::string(v);
        if (!ok || v.empty()) {
            Say("bad value for " + std::string(arg) + ": " + engine::Printable(v));
            return std::nullopt;
        }
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.screenshot.empty() && o.atFrameGiven) {
        Say("--at-frame needs --screenshot");
        return std::nullopt;
    }
    // Frame 300 of a 200-frame run is refused. Frame 200 of 200 is allowed, because RunWindow
    // takes the picture before it checks for the end. With --frames 0 any screenshot is refused,
    // as atFrame is at least 1.
    if (!o.screenshot.empty() && o.frames >= 0 && o.atFrame > o.frames) {
        Say("--at-frame " + std::to_string(o.atFrame) + " is past --frames " +
            std::to_string(o.frames) + ": the screenshot would never be taken");
        return std::nullopt;
    }
    for (const auto& [flag, file] :
         {std::pair{"--screenshot", &o.screenshot}, std::pair{"--record", &o.record}}) {
        if (file->empty()) continue;
        if (const std::string why = WhyNotWritable(*file); !why.empty()) {
            Say("cannot write " + PrintablePath(*file) + " for " + flag + ": " + why);
            return std::nullopt;
        }
    }
    std::error_code ec;
    if (std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec)) {
        Say("the data folder " + PrintablePath(o.dataDir) +
            " is a file, not a folder; choose another with --data-dir");
        return std::nullopt;
    }
    return o;
}

/// What a recording's header says: "# seed N" then "# scene N" on its first lines.
struct RecordingHeader {
    std::optional<std::uint64_t> seed;
    std::optional<int> scene;
};

// Reports no failure: a file that cannot be opened, a missing line, a malformed number or an
// unknown scene leaves that field empty, and main picks a value instead.
RecordingHeader ReadHeader(const std::filesystem::path& file) {
    RecordingHeader header;
    std::ifstream in(file);
    std::string line;
    // Both prefixes are tried on both lines, so the two may come in either order; nothing after
    // the second line is looked at.
    for (int i = 0; i < 2 && std::getline(in, line); ++i) {
        const std::string_view text = line;
        std::uint64_t seed = 0;
        int scene = 0;
        if (text.rfind(SEED_LINE, 0) == 0 && ParseNumber(text.substr(SEED_LINE.size()), seed)) {
            header.seed = seed;
        }
        if (text.rfind(SCENE_LINE, 0) == 0 && ParseNumber(text.substr(SCENE_LINE.size()), scene) &&
            (scene == scenes::HOME || scene == scenes::RUN)) {
            header.scene = scene;
        }
    }
    return header;
}

/// A few lane changes and jumps for the run without a display.
engine::InputScript DemoScript() {
    engine::InputScript script;
    const engine::Key keys[] = {engine::Key::A, engine::Key::W, engine::Key::D, engine::Key::D,
                                engine::Key::S, engine::Key::A, engine::Key::W};
    // Seven keys in three rounds, 100 frames apart: presses at 144, 244 and so on up to 2144, each
    // released one frame later.
    long long frame = 144;
    for (int round = 0; round < 3; ++round) {
        for (engine::Key key : keys) {
            script.Add(frame, engine::InputEvent::ForKey(key, true));
            script.Add(frame + 1, engine::InputEvent::ForKey(key, false));
            frame += 100;
        }
    }
    return script;
}

// Writes the header that ReadHeader understands, then the events, so that --input can restore the
// seed and scene along with the keys. An existing file is replaced. False means the failure has
// already been said.
bool SaveRecording(const std::filesystem::path& file, std::uint64_t seed, int scene,
                   const engine::InputScript& script) {
    std::ofstream out(file);
    out << SEED_LINE << seed << "\n" << SCENE_LINE << scene << "\n" << script.Serialize();
    out.close();  // a full disk shows up only once the last bytes are flushed
    if (!out) {
        Say("recording not written to " + PrintablePath(file) + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

/// Runs the game in a window until it is closed (or until `frames` game frames); sets
/// `screenshotWritten` when the asked-for screenshot was written.
long long RunWindow(engine::Engine& engine, engine::Window& window, const Options& o,
                    engine::InputScript* recording, bool& screenshotWritten) {
    auto backend = engine::GlRenderBackend::Create(window);
    if (!backend) return 0;
    engine::SdlInput sdlInput(engine.Get<engine::InputSystem>());
    sdlInput.Record(recording);
    window.onEvent = [&](const SDL_Event& event) { sdlInput.Handle(event); };
    window.SetVsync(!window.IsOffscreen());

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double pending = 0;
    long long frames = 0;
    // With no screenshot asked for, it counts as done from the start, which switches off the tests
    // on atFrame below.
    bool screenshotDone = o.screenshot.empty();
    for (;;) {
        const engine::Vec2 size = window.DrawableSize();
        engine.screen = {static_cast<int>(size.x), static_cast<int>(size.y)};
        sdlInput.SetScreenSize(engine.screen.width, engine.screen.height);
        // The events polled next arrive before the following game frame runs, so they are recorded
        // under its number.
        sdlInput.SetRecordFrame(engine.time.frame + 1);
        if (!window.PollEvents()) break;

        const auto now = Clock::now();
        // Real time is saved up and spent in whole steps: with 2.5 steps pending, two frames run
        // and half a step stays for the next pass. With less than one step pending no frame runs,
        // and the same state is drawn again.
        pending += std::chrono::duration<double>(now - last).count();
        last = now;
        // Offscreen there is no display to keep pace with: run one game frame per picture.
        if (window.IsOffscreen()) pending = STEP;
        int ran = 0;
        while (pending >= STEP && ran < MAX_CATCH_UP_FRAMES) {
            engine.Frame(STEP);
            pending -= STEP;
            ++ran;
            ++frames;
            // Both breaks leave the batch at the exact frame. For --at-frame 10 with 8 frames
            // already run, a second full batch would otherwise go on to 16, and the picture would
            // show a later frame.
            if (o.frames >= 0 && frames >= o.frames) break;
            if (!screenshotDone && frames >= o.atFrame) break;
        }
        if (ran == MAX_CATCH_UP_FRAMES) pending = 0;  // too far behind: drop the backlog
        backend->Render(engine);
        // The picture is taken between Render and Swap, while the frame just drawn is at hand.
        // screenshotDone is set even if the write fails, so it is tried once; main reports the
        // failure from screenshotWritten.
        if (!screenshotDone && frames >= o.atFrame) {
            screenshotDone = true;
            screenshotWritten = backend->WriteScreenshotPng(o.screenshot);
            if (screenshotWritten)
                engine::Log::Info("screenshot written to " + PrintablePath(o.screenshot));
            // Without --frames the screenshot was the whole purpose, so the run ends here; with
            // it, play goes on to the asked-for count.
            if (o.frames < 0) break;
        }
        window.Swap();
        if (o.frames >= 0 && frames >= o.frames) break;
    }
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> parsed = Parse(argc, argv);
    if (!parsed) return EXIT_USAGE;
    Options o = *parsed;

    std::optional<engine::InputScript> script;
    if (!o.input.empty()) {
        script = engine::InputScript::Load(o.input);
        if (!script) return EXIT_USAGE;
        const RecordingHeader header = ReadHeader(o.input);
        // The command line wins over the header. A recording that names no scene plays in RUN, not
        // in HOME as a windowed start without a recording does.
        if (!o.seed) o.seed = header.seed;
        if (!o.scene) o.scene = header.scene.value_or(scenes::RUN);
    }
    // From here on the seed has a value, which `*o.seed` relies on when the recording is saved; a
    // recording of an unseeded run therefore still names the seed it used.
    if (!o.seed) o.seed = std::random_device{}();

    if (o.headless && !o.screenshot.empty()) {
        Say("--screenshot needs drawing; leave out --headless");
        return EXIT_USAGE;
    }
    std::unique_ptr<engine::Window> window;
    // Declared before the lock and the engine, so it is destroyed after them and the folder is
    // removed only when both are gone.
    std::optional<RunFolder> demoFolder;
    if (!o.headless) {
        window = engine::Window::Open(o.windowWidth, o.windowHeight, "跑酷", !o.screenshot.empty());
        if (!window && !o.screenshot.empty()) {
            Say("screenshot not written to " + PrintablePath(o.screenshot) +
                ": no display and no offscreen driver to draw with");
            return EXIT_NOT_DONE;
        }
        if (!window) {
            // The demo plays on its own: it must not touch the player's real progress.
            if (!o.dataDirGiven && !demoFolder.emplace().path.empty()) o.dataDir = demoFolder->path;
            Say(std::string("no display found; running the headless demo") +
                (demoFolder ? " with a temporary data folder" : ""));
            o.headless = true;
            // The demo fills only what the command line and a recording left open, so an explicit
            // --scene, --input or --frames still holds.
            if (!o.scene) o.scene = scenes::RUN;
            if (!script) script = DemoScript();
            if (o.frames < 0) o.frames = DEMO_FRAMES;
            o.report = true;
        }
    }

    // Two games on one folder would overwrite each other's progress.
    const engine::DirectoryLock folderLock(o.dataDir);
    if (folderLock.GetState() == engine::DirectoryLock::State::InUse) {
        Say("the data folder " + PrintablePath(o.dataDir) +
            " is in use by another running game; close it or choose another folder with "
            "--data-dir");
        return EXIT_NOT_DONE;
    }

    engine::EngineConfig config;
    config.dataDir = o.dataDir;
    config.seed = o.seed;
    config.cloudUrl = o.cloudUrl;
    engine::Engine engine(config);
    // Headless, the UI is laid out for the size a window would have had; a window sets its own.
    engine.screen = {o.windowWidth, o.windowHeight};
    scenes::RegisterAll(engine);
    if (window) {
        if (auto mixer = engine::SdlMixerBackend::Open()) {
            engine.Get<engine::AudioSystem>().SetBackend(std::move(mixer));
        }
    }
    if (script) engine.Get<engine::InputSystem>().LoadScript(*script);
    // Kept in a variable because SaveRecording must store the scene the run began in, which need
    // not be the one it ends in.
    const int firstScene = o.scene.value_or(scenes::HOME);
    engine.LoadSceneNow(firstScene);

    engine::InputScript recording;
    long long frames = 0;
    bool screenshotWritten = false;
    if (window) {
        frames = RunWindow(engine, *window, o, o.record.empty() ? nullptr : &recording,
                           screenshotWritten);
    } else {
        const long long total = o.frames >= 0 ? o.frames : DEMO_FRAMES;
        for (; frames < total; ++frames) engine.Frame(STEP);
    }
    int status = EXIT_SUCCESS;
    if (!o.record.empty() && !SaveRecording(o.record, *o.seed, firstScene, recording)) {
        status = EXIT_NOT_DONE;
    }
    // Comes before the save counts are read below, so that the outcome of this last save can show
    // in them.
    engine::Prefs::Save();
    if (o.report) std::cout << scenes::BuildReport(engine, frames).dump(2) << std::endl;

    if (!o.screenshot.empty() && !screenshotWritten) {
        Say("screenshot not written to " + PrintablePath(o.screenshot) +
            (frames < o.atFrame ? ": the window closed before frame " + std::to_string(o.atFrame)
                                : std::string(": see the error above")));
        status = EXIT_NOT_DONE;
    }
    const engine::PrefsStore& store = engine.Get<engine::PrefsService>().Store();
    // Failures matter only if no save got through: 3 failed and 1 written leaves the status alone,
    // 3 failed and none written turns it into EXIT_NOT_DONE.
    if (store.Saves().failed > 0 && store.Saves().written == 0) {
        Say("progress was not saved this run: no save to " + PrintablePath(store.File()) +
            " succeeded");
        status = EXIT_NOT_DONE;
    }
    return status;
}
