/*
 * Drives the train's mover frame by frame through a generator that lays nothing but trains, and
 * compares the train's z with the runner's. PlaceTrain makes the generator on its first call and
 * scripts the random draw that decides the speed. From there the tests follow a train's life:
 * drawing a speed, starting to run, closing in, standing still, going back to the pool and being
 * placed again. A released train can come back from the next placement as the same object, so
 * state left over from its last use matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TrackFixture.h"

using engine::GameObject;
using engine::Ref;

namespace {

class TrainMoverTest : public TrackTest {
protected:
    /// A train placed at z with speed 6 + `speedDraw`, by a generator that lays nothing else.
    GameObject* PlaceTrain(float z, double speedDraw = 0) {
        if (!gen) {
            gen = MakeIdleGenerator({"Train"});
            Step();
        }
        // Scripted after the generator's own frame and right before the spawn, so that the speed
        // draw is what uses it: a draw of -1 gives speed 5, 0 gives 6 and 2 gives 8.
        E().random.Script({speedDraw});
        return P::SpawnAt(*gen, "Train", 0, 0, z);
    }
    float TrainZ(GameObject* train) const { return train->transform.Position().z; }
    static constexpr float DT = static_cast<float>(STEP);

    LevelGenerator* gen = nullptr;
};

TEST_F(TrainMoverTest, EachPlacementDrawsASpeedBetweenFiveAndEight) {
    PlaceTrain(200);  // makes the generator
    float lowest = 100, highest = 0;
    for (int i = 0; i < 300; ++i) {
        GameObject* train = P::SpawnAt(*gen, "Train", 0, 0, 200);  // seeded draws
        const float speed = train->Get<TrainMover>()->speed;
        lowest = std::min(lowest, speed);
        highest = std::max(highest, speed);
    }
    EXPECT_GE(lowest, 5);
    EXPECT_LE(highest, 8);
    // If the draws are uniform over the span of 3, the chance that 300 of them all miss the lowest
    // 0.1 is about 4 in 100,000, so the bounds can be this tight.
    EXPECT_LT(lowest, 5.1f) << "the draw spans -1 to 2";
    EXPECT_GT(highest, 7.9f) << "the draw spans -1 to 2";

    // A reused copy keeps its one mover and gets a fresh speed.
    for (double draw : {-1.0, 2.0}) {
        GameObject* train = PlaceTrain(200, draw);
        EXPECT_EQ(train->GetAll<TrainMover>().size(), 1u);
        EXPECT_EQ(train->Get<TrainMover>()->speed, static_cast<float>(6 + draw));
        // Puts the copy in the pool, so the second round, with draw 2, can show that reuse adds no
        // second mover and replaces the speed of 5 by 8.
        gen->Release(train);
    }
}

TEST_F(TrainMoverTest, StartsRunningOnTheFirstFrameItIsLessThanThirtyAhead) {
    GameObject* train = PlaceTrain(40);
    auto* mover = train->Get<TrainMover>();
    auto* anim = train->Get<engine::Animator>();
    EXPECT_TRUE(anim->IsInState("Idle1"));
    float before = TrainZ(train);
    for (int frame = 0; frame < 400 && !TrainMoverProbe::Started(*mover); ++frame) {
        // Keeps the position from before the step: the mover decides by where the train stands
        // when the frame begins, before it moves.
        before = TrainZ(train);
        Step();
        EXPECT_EQ(anim->IsTriggerSet("StartRun"), TrainMoverProbe::Started(*mover));
        if (!TrainMoverProbe::Started(*mover)) {
            // A frame that begins at 30 or just over still moves the train by up to 6 * DT, so it
            // may end that far inside 30 without having started.
            EXPECT_GE(TrainZ(train) - RunnerZ(), 30 - 6 * DT) << "frame " << frame;
        }
    }
    ASSERT_TRUE(TrainMoverProbe::Started(*mover));
    EXPECT_LT(before - RunnerZ(), 30);
    EXPECT_GE(before - RunnerZ() + 6 * DT, 30) << "the frame before was still 30 or more ahead";
}

TEST_F(TrainMoverTest, MovesTowardsTheRunnerFasterOnceItHasPassedHim) {
    struct Case {
        float trainZ;
        float expectedStep;  // units moved in one frame at speed 6
    };
    // Only a train behind the runner gets extra speed, 0.02 for each unit: at -2 that is 6 + 0.02
    // * 2 = 6.04. The train placed at 0 is slightly behind by its second frame, but the gain is
    // too small for the tolerance to notice.
    for (const Case& c : {Case{50, 6 * DT}, Case{0, 6 * DT}, Case{-2, (6 + 0.02f * 2) * DT}}) {
        GameObject* train = PlaceTrain(c.trainZ);
        Step();  // the mover's first frame
        const float before = TrainZ(train);
        Step();
        EXPECT_NEAR(before - TrainZ(train), c.expectedStep, 1e-4f) << "train at " << c.trainZ;
        gen->Release(train);
    }
}

TEST_F(TrainMoverTest, GivesItselfBackOnceItWouldBeFiveBehind) {
    GameObject* train = PlaceTrain(3);
    Ref<GameObject> kept = train;
    float before = TrainZ(train);
    int frames = 0;
    while (train->ActiveInHierarchy() && frames++ < 1000) {
        before = TrainZ(train);
        Step();
    }
    ASSERT_FALSE(train->ActiveInHierarchy());
    ASSERT_TRUE(kept) << "back in the pool, not destroyed";
    EXPECT_EQ(TrainZ(train), before) << "not moved on the frame it was given back";
    EXPECT_GE(before, RunnerZ() - 5);
    // Works out the move that was not made. Close to the limit the speed is about 6 + 0.02 * 5 =
    // 6.1, and that move must end more than 5 behind, or the train was given back too early.
    EXPECT_LT(before - (6 + 0.02f * (RunnerZ() - before)) * DT, RunnerZ() - 5 + 1e-4f);
    EXPECT_EQ(P::IdleCount(*gen, "Train"), 1);
    EXPECT_EQ(gen->RegisteredCount(), 0u);
}

TEST_F(TrainMoverTest, StandsStillWhilePausedOrWhileTheRunnerIsDisabled) {
    struct Case {
        const char* what;
        float timeScale;
        bool runnerEnabled;
        bool moves;
    };
    // The pause limit lies between the two scales: at 0.05 time still creeps on, yet the train
    // must stand, while at 0.1 it must move.
    const Case cases[] = {
        {"paused", 0.05f, true, false},
        {"runner disabled", 1, false, false},
        {"slow but not paused", 0.1f, true, true},
    };
    GameObject* train = PlaceTrain(200);
    Step();
    for (const Case& c : cases) {
        E().time.scale = c.timeScale;
        runner->SetEnabled(c.runnerEnabled);
        const float before = TrainZ(train);
        Step(10);
        EXPECT_EQ(TrainZ(train) < before, c.moves) << c.what;
        E().time.scale = 1;
        runner->SetEnabled(true);
    }
}

TEST_F(TrainMoverTest, AReusedTrainIsIdleAgainUntilTheRunnerComesNear) {
    GameObject* train = PlaceTrain(10);
    Step(2);
    auto* mover = train->Get<TrainMover>();
    ASSERT_TRUE(TrainMoverProbe::Started(*mover));
    // Forces the animator out of Idle1, so that finding it there after reuse proves a reset and
    // not just a state it never left.
    train->Get<engine::Animator>()->Play("Run");
    Step();
    gen->Release(train);
    GameObject* again = PlaceTrain(300);
    ASSERT_EQ(again, train);
    EXPECT_FALSE(TrainMoverProbe::Started(*mover));
    EXPECT_FALSE(again->Get<engine::Animator>()->IsTriggerSet("StartRun"));
    EXPECT_TRUE(again->Get<engine::Animator>()->IsInState("Idle1"));
    Step(5);
    EXPECT_FALSE(TrainMoverProbe::Started(*mover));
}

}  // namespace
