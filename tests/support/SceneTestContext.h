/// Test fixture: a fresh engine with a fixed step, seeded random, a temporary data folder and
/// captured log lines; dropped at the end of each test so nothing leaks between tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace testsupport {

/// A fresh, unique temporary folder removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

/// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines; }
    /// Whether a captured line of `level` contains `fragment`.
    bool Has(engine::LogLevel level, const std::string& fragment) const;

private:
    std::vector<Line> lines;
    engine::Log::Sink previous;
};

class SceneTestContext : public ::testing::Test {
protected:
    static constexpr double STEP = engine::TimeState::DEFAULT_STEP;

    SceneTestContext();
    ~SceneTestContext() override;

    engine::Engine& E() { return *engine; }
    /// Runs `frames` frames of the fixed step.
    void Step(int frames = 1);
    /// Runs whole fixed-step frames until `seconds` of real time have passed.
    void Simulate(double seconds);
    /// Drops the engine and makes a fresh one on the same data folder.
    void RestartEngine(std::uint64_t seed = 12345);

    /// Registers the game's build list and loads scene `index` at once.
    void LoadRealScene(int index);
    /// Clicks the active UI object at `path` ("Canvas/StartButton") through the event system:
    /// one frame with the mouse pressed on its centre, one with it released. False when the
    /// object is missing or inactive.
    bool Click(std::string_view path);
    /// Plays an input script (text form, see engine/input/InputScript.h) from the next frame
    /// on; a script that does not parse fails the test.
    void Play(std::string_view script);

    TempDir dataDir;
    LogCapture log;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testsupport
