/*
 * Gives each test a temporary data folder, captured log lines and an engine that the test advances
 * in fixed steps. Clicks and scripts are queued as input events and take effect as frames run, so
 * they follow the engine's own input path.
 */
#include "support/SceneTestContext.h"

#include <unistd.h>

#include <atomic>
#include <cmath>

#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiRect.h"
#include "game/scenes/Scenes.h"

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates parallel test runs, the counter separates folders within one.
    path = std::filesystem::temp_directory_path() /
           ("parkour-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ignored);
}

LogCapture::LogCapture() {
    previous = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // Nested captures must end in reverse order, since each puts back the sink it found.
    engine::Log::SetSink(std::move(previous));
}

bool LogCapture::Has(engine::LogLevel level, const std::string& fragment) const {
    for (const auto& line : lines) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

SceneTestContext::SceneTestContext() {
    RestartEngine();
}

SceneTestContext::~SceneTestContext() {
    engine.reset();
}

void SceneTestContext::RestartEngine(std::uint64_t seed) {
    // The old engine goes first, so the two never share the data folder.
    engine.reset();
    engine::EngineConfig config;
    config.dataDir = dataDir.Path();
    config.seed = seed;
    engine = std::make_unique<engine::Engine>(config);
}

void SceneTestContext::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine->Frame(STEP);
}

void SceneTestContext::Simulate(double seconds) {
    // Rounds up to whole frames; the small subtraction absorbs floating-point error, so a quotient
    // a hair over 60 gives 60 frames and not 61.
    int frames = static_cast<int>(std::ceil(seconds / STEP - 1e-9));
    Step(frames);
}

void SceneTestContext::LoadRealScene(int index) {
    scenes::RegisterAll(*engine);
    engine->LoadSceneNow(index);
}

bool SceneTestContext::Click(std::string_view path) {
    engine::GameObject* target = engine->FindPath(path);
    if (!target) return false;
    const engine::Vec2 centre = engine::UiRect::ScreenRectOf(*target).Center();
    auto& input = engine->Get<engine::InputSystem>();
    for (bool down : {true, false}) {
        input.QueueMouseMove(centre);
        input.QueueMouseButton(engine::MouseButton::Left, down);
        Step();
    }
    return true;
}

void SceneTestContext::Play(std::string_view text) {
    std::string error;
    std::optional<engine::InputScript> script = engine::InputScript::Parse(text, error);
    ASSERT_TRUE(script) << error;
    // Script frames count from the engine's first frame; shift them to start at the next one.
    engine::InputScript shifted;
    for (const auto& entry : script->Entries()) {
        // With the engine at frame 100, an entry for frame 5 is moved to 105.
        shifted.Add(entry.frame + engine->time.frame, entry.event);
    }
    engine->Get<engine::InputSystem>().LoadScript(std::move(shifted));
}

}  // namespace testsupport
