/// Game-side cloud tests: a fresh engine whose cloud services answer from a scripted backend.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/cloud/CloudServices.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/core/AsyncService.h"
#include "engine/core/Engine.h"
#include "engine/ui/Label.h"
#include "support/SceneTestContext.h"

class CloudGameFixture : public testsupport::SceneTestContext {
protected:
    CloudGameFixture() { InstallScripted(); }

    /// A fresh engine on the same data folder, again with a scripted backend.
    void Restart() {
        RestartEngine();
        InstallScripted();
    }
    void InstallScripted() {
        auto backend =
            std::make_unique<engine::cloud::ScriptedBackend>(E().Get<engine::AsyncService>());
        scripted = backend.get();
        E().Get<engine::cloud::CloudServices>().SetBackend(std::move(backend));
    }
    size_t Count(engine::cloud::CloudCall kind) const { return scripted->CountOf(kind); }
    /// The labels of every live object named `name`, in scene order.
    std::vector<engine::Label*> LabelsNamed(const std::string& name) {
        std::vector<engine::Label*> out;
        E().ForEachObject(
            [&](engine::GameObject& go) {
                if (go.Name() == name && !go.IsDestroying()) {
                    if (auto* l = go.Get<engine::Label>()) out.push_back(l);
                }
            },
            true);
        return out;
    }
    /// Whether a line reading exactly `exact` was logged (from line `from` on).
    bool Logged(engine::LogLevel level, const std::string& exact, size_t from = 0) const {
        const auto& lines = log.Lines();
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].level == level && lines[i].text == exact) return true;
        }
        return false;
    }

    engine::cloud::ScriptedBackend* scripted = nullptr;
};
