#include "support/SceneTestContext.h"

#include <unistd.h>
#include <atomic>
#include <cmath>

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() /
           ("parkour-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

LogCapture::LogCapture() {
    previous = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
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

void SceneTestContext::RestartEngine() {
    engine.reset();
    engine::EngineConfig config;
    config.dataDir = dataDir.Path();
    config.seed = 12345;
    engine = std::make_unique<engine::Engine>(config);
}

void SceneTestContext::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine->Frame(STEP);
}

void SceneTestContext::Simulate(double seconds) {
    int frames = static_cast<int>(std::ceil(seconds / STEP - 1e-9));
    Step(frames);
}

}  // namespace testsupport
