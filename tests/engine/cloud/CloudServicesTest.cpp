/*
 * Drives the cloud services through a real engine, stepping frames until the asynchronous tasks
 * finish. One test swaps in a scripted backend to count calls; the others run on the default local
 * one, whose database file lies in the fixture's data directory. Restarting the engine over that
 * directory shows what outlives a launch, and files planted there beforehand show how a damaged or
 * locked database is met. Calls follow the order the services expect: initialise, then sign in,
 * then use names and scores.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/cloud/CloudServices.h"
#include "engine/cloud/LocalBackend.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/core/Engine.h"
#include "support/SceneTestContext.h"

namespace cloud = engine::cloud;
using engine::Task;

namespace {

// Tasks move on only while frames are stepped, so a test must go through these helpers, or step by
// itself, before it looks at a result.
class CloudServicesTest : public testsupport::SceneTestContext {
protected:
    cloud::CloudServices& Cloud() { return E().Get<cloud::CloudServices>(); }
    // Bounded by a long wall-clock wait rather than a count of frames, which a loaded machine
    // can run through before a worker has even started.
    template <class Done>
    void RunUntil(Done done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
    }
    template <class T>
    void Wait(const Task<T>& task) {
        // The loop also ends when time runs out, hence the check after it. That check sits in a
        // function returning void because ASSERT_TRUE cannot be used in one that returns a value,
        // such as Ok.
        RunUntil([&] { return task.IsCompleted(); });
        ASSERT_TRUE(task.IsCompleted());
    }
    // Waits, expects success and hands back a reference into the task. When the task is a
    // temporary the reference lasts only to the end of the full expression, so callers copy what
    // they keep.
    template <class T>
    const typename Task<T>::Value& Ok(const Task<T>& task) {
        Wait(task);
        EXPECT_TRUE(task.IsSucceeded()) << (task.IsFaulted() ? task.Error().message : "");
        return task.Result();
    }
};

TEST_F(CloudServicesTest, InitialisingTwiceSharesOneTaskAndStatesAreNamed) {
    auto scripted = std::make_unique<cloud::ScriptedBackend>(E().Get<engine::AsyncService>());
    // Taken before the move below: ownership passes to the services, but the object stays where it
    // is and can still be scripted and counted.
    cloud::ScriptedBackend& backend = *scripted;
    Cloud().SetBackend(std::move(scripted));
    backend.Script(cloud::CloudCall::Initialize, cloud::ScriptedReply::Ok(3));
    EXPECT_STREQ(cloud::ToString(Cloud().State()), "Uninitialized");
    Task<void> first = Cloud().Initialize();
    // No frame is stepped between the two calls, so the second one meets the first still under
    // way.
    Task<void> second = Cloud().Initialize();
    EXPECT_STREQ(cloud::ToString(Cloud().State()), "Initializing");
    Wait(first);
    // Only `first` was waited for; `second` being done as well shows that they share one piece of
    // work.
    EXPECT_TRUE(second.IsSucceeded());
    EXPECT_EQ(backend.CountOf(cloud::CloudCall::Initialize), 1u);
    EXPECT_STREQ(cloud::ToString(Cloud().State()), "Initialized");
}

TEST_F(CloudServicesTest, LocalBackendKeepsThePlayerAndBestScoreAcrossARestart) {
    Ok(Cloud().Initialize());
    Ok(Cloud().SignInAnonymously());
    EXPECT_EQ(Ok(Cloud().UpdatePlayerName("  Mei ")), "Mei");
    Ok(Cloud().AddScore("HighScore", 120));
    Ok(Cloud().AddScore("HighScore", 80));  // lower: the best stays
    // Kept from before the restart, to be compared with the id that the new session finds.
    const std::string id = Ok(Cloud().GetScores("HighScore", 10)).results.at(0).playerId;

    RestartEngine();
    EXPECT_FALSE(Cloud().IsSignedIn()) << "a session lasts one launch";
    Ok(Cloud().Initialize());
    Ok(Cloud().SignInAnonymously());
    const auto page = Ok(Cloud().GetScores("HighScore", 10));
    ASSERT_EQ(page.results.size(), 1u);
    EXPECT_EQ(page.results[0].playerId, id) << "the same guest on the same device";
    EXPECT_EQ(page.results[0].name, "Mei");
    EXPECT_EQ(page.results[0].score, 120);
    EXPECT_EQ(page.results[0].rank, 1);

    Task<cloud::ScoreEntry> unknown = Cloud().AddScore("Nope", 1);
    // Wait and not Ok, since this task is meant to fault.
    Wait(unknown);
    ASSERT_TRUE(unknown.IsFaulted());
    EXPECT_EQ(unknown.Error().type, "LeaderboardNotFoundError");
}

TEST_F(CloudServicesTest, LocalConfigurationShipsRedeemCodesAndFetchEventsCanBeLeft) {
    Ok(Cloud().Initialize());
    int calls = 0;
    // The handler holds `calls` by reference and counts each completed fetch; the handle is what
    // takes it off again further down.
    const int handle = Cloud().AddFetchCompleted([&](const cloud::FetchResponse& r) {
        EXPECT_EQ(r.status, cloud::FetchStatus::Success);
        ++calls;
    });
    Cloud().FetchConfigs({}, {});
    RunUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_NE(Cloud().GetString("redeem_codes").find("\"codes\""), std::string::npos);
    EXPECT_EQ(Cloud().GetString("missing", "dflt"), "dflt");
    Cloud().RemoveFetchCompleted(handle);
    Cloud().FetchConfigs({}, {});
    // A callback that must not come gives nothing to wait for, so a fixed run of frames stands in;
    // the count must still be 1 from the first fetch.
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(CloudServicesTest, UnreadableCloudFilesAreMovedAsideEachUnderItsOwnName) {
    const std::filesystem::path file = dataDir.Path() / cloud::LocalBackend::FILE_NAME;
    const std::vector<std::string> junk = {"not a database, but it may be someone's data",
                                           "a second one, damaged the same second"};
    for (const std::string& text : junk) {
        // The engine goes first so that its database is closed before the file is removed and junk
        // written in its place. In the second round the file removed is the one the first round's
        // engine made.
        engine.reset();
        std::filesystem::remove(file);
        std::ofstream(file) << text;
        RestartEngine();
        Ok(Cloud().Initialize());
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "could not be read"));
        Ok(Cloud().SignInAnonymously());
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir.Path())) {
        // rfind with position 0 matches only at the start of the name, so this keeps files whose
        // names begin with the prefix.
        if (entry.path().filename().string().rfind("cloud.db.corrupt-", 0) != 0) continue;
        std::ifstream moved(entry.path());
        kept.emplace_back(std::istreambuf_iterator<char>(moved), std::istreambuf_iterator<char>());
    }
    std::sort(kept.begin(), kept.end());
    // Directory order is unspecified, so the texts are sorted: "a second..." comes before "not
    // a...", which puts junk[1] first. Finding both proves that the second move did not overwrite
    // the first.
    EXPECT_EQ(kept, (std::vector<std::string>{junk[1], junk[0]}));
}

TEST_F(CloudServicesTest, ACloudFileHeldByAnotherProgramIsLeftAloneAndInitialiseFails) {
    engine.reset();
    const std::filesystem::path file = dataDir.Path() / cloud::LocalBackend::FILE_NAME;
    // Another program writing a store it made without a write-ahead log holds the whole file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // The table and its row are committed before BEGIN EXCLUSIVE, which then takes the lock and
    // keeps it until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE t(x); INSERT INTO t VALUES(5000); BEGIN EXCLUSIVE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    RestartEngine();
    Task<void> init = Cloud().Initialize();
    // Gives up after 5000 rounds of at least 2 ms, some 10 seconds, so an initialise that never
    // ends fails the test and does not hang it.
    for (int i = 0; i < 5000 && !init.IsCompleted(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Step();
    }
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_TRUE(init.IsFaulted());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // A locked file is not a damaged one: no name here may show that it was moved aside.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    }
    // The other program's data is still where it was.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // Starts at 0, so a missing table or row shows up as a mismatch with 5000.
    int value = 0;
    sqlite3_exec(
        other, "SELECT x FROM t",
        [](void* out, int, char** row, char**) {
            *static_cast<int*>(out) = std::atoi(row[0]);
            // Zero tells sqlite3_exec to go on; any other value would abort the query.
            return 0;
        },
        &value, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(value, 5000);
}

}  // namespace
