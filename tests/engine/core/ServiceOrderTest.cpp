// Services act at each step in their declared order, whichever was made first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Service.h"
#include "support/SceneTestContext.h"

namespace {

// Shared by the recorders: each adds its order number when it is stepped, so the sequence of
// entries is the sequence of calls.
std::vector<std::string> heard;

// Each order value gives a separate type, so Get makes a separate service for each alias below.
template <engine::ServiceOrder Order>
class Recorder : public engine::Service {
public:
    static constexpr engine::ServiceOrder ORDER = Order;
    explicit Recorder(engine::Engine& e) : Service(e) {}
    void OnStep(engine::FrameStep step) override {
        // Filtering on one step keeps it to one entry per recorder in a frame, however many steps
        // the frame has.
        if (step == engine::FrameStep::Input) heard.push_back(std::to_string(int(ORDER)));
    }
};

using Early = Recorder<engine::ServiceOrder::Input>;
using Middle = Recorder<engine::ServiceOrder::Physics>;
using Late = Recorder<engine::ServiceOrder::Renderer>;

// Made while a step runs: it must wait for the next step.
class MakesAnotherInItsStep : public engine::Service {
public:
    static constexpr engine::ServiceOrder ORDER = engine::ServiceOrder::UiEvents;
    explicit MakesAnotherInItsStep(engine::Engine& e) : Service(e) {}
    void OnStep(engine::FrameStep step) override {
        if (step == engine::FrameStep::Input) engine.Get<Late>();
    }
};

class ServiceOrderTest : public testsupport::SceneTestContext {
protected:
    // The list is global and outlives a test, so it is emptied before each one.
    ServiceOrderTest() { heard.clear(); }
};

TEST_F(ServiceOrderTest, StepsFollowTheDeclaredOrderNotCreationOrder) {
    E().Get<Late>();
    E().Get<Middle>();
    E().Get<Early>();
    Step();
    const std::string early = std::to_string(int(engine::ServiceOrder::Input));
    const std::string middle = std::to_string(int(engine::ServiceOrder::Physics));
    const std::string late = std::to_string(int(engine::ServiceOrder::Renderer));
    EXPECT_EQ(heard, (std::vector<std::string>{early, middle, late}));
}

TEST_F(ServiceOrderTest, AServiceMadeDuringAStepJoinsFromTheNextStep) {
    E().Get<MakesAnotherInItsStep>();
    Step();
    EXPECT_TRUE(heard.empty());
    Step();
    // Late was made during the first frame's Input step and missed it; the second frame gives its
    // single entry.
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
