#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/cloud/CloudServices.h"
#include "engine/cloud/LocalBackend.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/core/Engine.h"
#include "support/SceneTestContext.h"

namespace cloud = engine::cloud;
using engine::Task;

namespace {

class CloudServicesTest : public testsupport::SceneTestContext {
protected:
    cloud::CloudServices& Cloud() { return E().Get<cloud::CloudServices>(); }
    template <class T>
    void Wait(const Task<T>& task) {
        for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
            std::this_thread::yield();
            Step();
        }
        ASSERT_TRUE(task.IsCompleted());
    }
    template <class T>
    const typename Task<T>::Value& Ok(const Task<T>& task) {
        Wait(task);
        EXPECT_TRUE(task.IsSucceeded()) << (task.IsFaulted() ? task.Error().message : "");
        return task.Result();
    }
};

TEST_F(CloudServicesTest, InitialisingTwiceSharesOneTaskAndStatesAreNamed) {
    auto scripted = std::make_unique<cloud::ScriptedBackend>(E().Get<engine::AsyncService>());
    cloud::ScriptedBackend& backend = *scripted;
    Cloud().SetBackend(std::move(scripted));
    backend.Script(cloud::CloudCall::Initialize, cloud::ScriptedReply::Ok(3));
    EXPECT_STREQ(cloud::ToString(Cloud().State()), "Uninitialized");
    Task<void> first = Cloud().Initialize();
    Task<void> second = Cloud().Initialize();
    EXPECT_STREQ(cloud::ToString(Cloud().State()), "Initializing");
    Wait(first);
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
    Wait(unknown);
    ASSERT_TRUE(unknown.IsFaulted());
    EXPECT_EQ(unknown.Error().type, "LeaderboardNotFoundError");
}

TEST_F(CloudServicesTest, LocalConfigurationShipsRedeemCodesAndFetchEventsCanBeLeft) {
    Ok(Cloud().Initialize());
    int calls = 0;
    const int handle = Cloud().AddFetchCompleted([&](const cloud::FetchResponse& r) {
        EXPECT_EQ(r.status, cloud::FetchStatus::Success);
        ++calls;
    });
    Cloud().FetchConfigs({}, {});
    for (int i = 0; i < 100000 && calls == 0; ++i) {
        std::this_thread::yield();
        Step();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_NE(Cloud().GetString("redeem_codes").find("\"codes\""), std::string::npos);
    EXPECT_EQ(Cloud().GetString("missing", "dflt"), "dflt");
    Cloud().RemoveFetchCompleted(handle);
    Cloud().FetchConfigs({}, {});
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(CloudServicesTest, AnUnreadableCloudFileIsMovedAsideNotLost) {
    engine.reset();
    {
        std::ofstream junk(dataDir.Path() / cloud::LocalBackend::FILE_NAME);
        junk << "this is not a database, but it may be someone's data";
    }
    RestartEngine();
    Ok(Cloud().Initialize());
    EXPECT_TRUE(std::filesystem::exists(dataDir.Path() / "cloud.db.unreadable"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "could not be read"));
    Ok(Cloud().SignInAnonymously());
}

}  // namespace
