/*
 * Checks how AnimatorController picks its start state, looks states up by name and reports broken
 * set-ups. Each test builds small controllers by hand and reads the answers back; the last one
 * also captures the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "support/SceneTestContext.h"

using engine::AnimatorController;
using engine::LogLevel;

namespace {

TEST(AnimatorControllerTest, StartStateIsTheDefaultWhenItExistsElseTheFirst) {
    struct Case {
        std::vector<std::string> states;
        std::string defaultState;
        int expected;
    };
    // The order of adding gives the index: "Run" is second, so 1; "Fly" is unknown, so the first
    // state, 0; without states, -1.
    const Case cases[] = {
        {{"Idle", "Run"}, "Run", 1},
        {{"Idle", "Run"}, "", 0},
        {{"Idle", "Run"}, "Fly", 0},
        {{}, "Idle", -1},
    };
    for (const Case& c : cases) {
        AnimatorController controller;
        for (const std::string& s : c.states) controller.AddState(s);
        controller.defaultState = c.defaultState;
        EXPECT_EQ(controller.StartIndex(), c.expected) << "default '" << c.defaultState << "'";
    }
}

TEST(AnimatorControllerTest, FindsStatesByExactName) {
    AnimatorController controller;
    controller.AddState("Idle");
    controller.AddState("Run", 0.5f, false);
    const engine::AnimState* run = controller.FindState("Run");
    ASSERT_NE(run, nullptr);
    EXPECT_FLOAT_EQ(run->length, 0.5f);
    EXPECT_FALSE(run->loop);
    // Only the case differs from "Run", and that is enough to miss.
    EXPECT_EQ(controller.FindState("run"), nullptr);
    EXPECT_EQ(controller.FindState(""), nullptr);
    EXPECT_EQ(controller.StateIndex("Idle"), 0);
    EXPECT_EQ(controller.StateIndex("Jump"), -1);
}

TEST(AnimatorControllerTest, ProblemsNameEveryDanglingReference) {
    AnimatorController controller;
    controller.AddState("Idle");
    // The negative length is what makes this state a problem.
    controller.AddState("Bad", -1);
    controller.AddTransition("Idle", "Idle", "again");
    // "*" is not the name of a state here, yet the count below shows that it is accepted as a
    // source.
    controller.AddTransition("*", "Idle", "reset");
    controller.AddTransition("Walk", "Idle");
    controller.AddTransition("Idle", "Jmp", "jump");
    controller.defaultState = "Start";

    std::vector<std::string> problems = controller.Problems();
    auto mentions = [&](const std::string& fragment) {
        for (const auto& p : problems) {
            if (p.find(fragment) != std::string::npos) return true;
        }
        return false;
    };
    // One each for the default state, the length, the unknown source and the unknown target; the
    // two good transitions add none.
    EXPECT_EQ(problems.size(), 4u);
    EXPECT_TRUE(mentions("'Start'"));
    EXPECT_TRUE(mentions("'Bad'"));
    EXPECT_TRUE(mentions("'Walk'"));
    EXPECT_TRUE(mentions("'Jmp'"));
}

TEST(AnimatorControllerTest, ProblemsAreLoggedOnlyOnce) {
    testsupport::LogCapture log;
    AnimatorController controller;
    controller.name = "Runner";
    controller.AddState("Idle");
    controller.AddTransition("Idle", "Gone");
    // The second call must add no line, so exactly one is left for the one dangling target.
    controller.ReportProblemsOnce();
    controller.ReportProblemsOnce();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Runner"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "'Gone'"));
}

}  // namespace
