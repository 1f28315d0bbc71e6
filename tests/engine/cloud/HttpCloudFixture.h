/// Cloud services against a loopback test server: launches of the engine with a server URL on
/// one data folder, and waits for tasks that end on their own.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "LoopbackHttpServer.h"
#include "engine/cloud/CloudServices.h"
#include "engine/cloud/HttpBackend.h"
#include "engine/core/AsyncService.h"
#include "engine/core/Engine.h"
#include "support/SceneTestContext.h"

class HttpCloudFixture : public testsupport::SceneTestContext {
protected:
    /// A fresh engine on the same data folder, its cloud services made for `url`, as the
    /// program makes them.
    void Launch(const std::string& url) {
        engine.reset();
        engine::EngineConfig config;
        config.dataDir = dataDir.Path();
        config.seed = 12345;
        config.cloudUrl = url;
        engine = std::make_unique<engine::Engine>(config);
    }
    engine::cloud::CloudServices& Cloud() { return E().Get<engine::cloud::CloudServices>(); }
    /// Swaps in an HTTP backend with the given limits.
    void UseLimits(const std::string& url, engine::cloud::HttpLimits limits) {
        Cloud().SetBackend(engine::cloud::HttpBackend::Create(E().Get<engine::AsyncService>(), url,
                                                              {dataDir.Path(), limits}));
    }
    /// Runs frames until `task` has ended; a task still pending after a long while fails the
    /// test instead of hanging it.
    template <class T>
    bool Finish(const engine::Task<T>& task) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        EXPECT_TRUE(task.IsCompleted()) << "the call never ended";
        return task.IsCompleted();
    }
    template <class T>
    void Ok(const engine::Task<T>& task) {
        if (!Finish(task)) return;
        EXPECT_TRUE(task.IsSucceeded())
            << (task.IsFaulted() ? task.Error().type + ": " + task.Error().message : "cancelled");
    }
};
