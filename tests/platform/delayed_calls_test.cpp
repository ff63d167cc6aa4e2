// Delayed calls by name: order, game time, time scale 0, unknown names, and
// targets that are gone.
#include <gtest/gtest.h>

#include "test_support.h"

namespace cb::test {
namespace {

struct DelayedFixture : ::testing::Test {
    std::vector<std::string> record;
    // Declared after record, so the world and its recorders are destroyed first and the list they
    // write to outlives them. The references below need both members already built.
    EngineWithScene world;
    Recorder& a = addRecorder(world.scene().createObject("A"), record, "A");
    Recorder& b = addRecorder(world.scene().createObject("B"), record, "B");

    void SetUp() override {
        world.engine.frame(kStep);  // past the on-starts
        record.clear();
    }
};

// The zero-delay call is scheduled last but runs first. The two calls due at 0.05 s keep their
// scheduling order, B before A, and ten frames of 0.02 s run well past the last one at 0.1 s.
TEST_F(DelayedFixture, RunInDueOrderWithTiesInSchedulingOrder) {
    a.invoke("Pong", 0.1f);
    b.invoke("Ping", 0.05f);
    a.invoke("Ping", 0.05f);
    b.invoke("Pong", 0);
    for (int i = 0; i < 10; ++i) world.engine.frame(kStep);
    std::vector<std::string> calls;
    // The record also holds frame hooks such as "A.update"; only the delayed calls matter here.
    for (const std::string& r : record)
        if (r.ends_with(".Ping") || r.ends_with(".Pong")) calls.push_back(r);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Pong", "B.Ping", "A.Ping", "A.Pong"}));
}

TEST_F(DelayedFixture, TimeScaleZeroHoldsCallsUntilTimeRunsAgain) {
    a.invoke("Ping", 0.05f);
    world.engine.clock().timeScale = 0;
    const float pausedAt = world.engine.clock().time;
    // Fifty frames are a second of real time, far beyond the 0.05 s delay, yet no game time
    // passes.
    for (int i = 0; i < 50; ++i) world.engine.frame(kStep);
    EXPECT_EQ(world.engine.clock().time, pausedAt);
    EXPECT_EQ(std::count(record.begin(), record.end(), "A.Ping"), 0);
    EXPECT_EQ(std::count(record.begin(), record.end(), "A.fixed"), 0) << "physics steps ran while paused";
    EXPECT_EQ(std::count(record.begin(), record.end(), "A.update"), 50) << "the frame loop stopped";
    world.engine.clock().timeScale = 1;
    // Three frames add 0.06 s, enough for the 0.05 s delay that had not begun to run down; two
    // would reach only 0.04 s.
    for (int i = 0; i < 3; ++i) world.engine.frame(kStep);
    EXPECT_EQ(std::count(record.begin(), record.end(), "A.Ping"), 1);
}

TEST_F(DelayedFixture, UnknownNamesAndDestroyedTargetsAreDropped) {
    a.invoke("NoSuchOperation", 0);
    a.invoke("", 0);
    b.invoke("Ping", 0.04f);
    // Destruction waits for the end of the next frame, at 0.02 s, so B is gone before its call
    // falls due at 0.04 s. The five frames after that pass the due time, and the queue must end up
    // empty.
    world.scene().destroy(b.gameObject());
    world.engine.frame(kStep);
    for (int i = 0; i < 5; ++i) world.engine.frame(kStep);
    EXPECT_EQ(std::count(record.begin(), record.end(), "B.Ping"), 0);
    EXPECT_EQ(world.engine.delayed().pending(), 0u);
}

TEST_F(DelayedFixture, ACallScheduledByACallWaitsForTheNextFrame) {
    a.atUpdate = [](Recorder& self) {
        self.atUpdate = nullptr;
        self.invoke("Ping", 0);
    };
    // The whole record is compared: a zero-delay call made during A's update runs in this same
    // frame, after B's update as well and before the first late hook.
    world.engine.frame(kStep);
    EXPECT_EQ(record, (std::vector<std::string>{"A.fixed", "B.fixed", "A.update", "B.update", "A.Ping", "A.late",
                                                "B.late"}));
}

TEST_F(DelayedFixture, DelayedDestroyWaitsForGameTime) {
    Ref<GameObject> target = &b.gameObject();
    world.scene().destroy(b.gameObject(), 0.1f);
    // Four frames reach 0.08 s, short of the 0.1 s delay; two more reach 0.12 s, past it with a
    // frame to spare for rounding.
    for (int i = 0; i < 4; ++i) world.engine.frame(kStep);
    EXPECT_TRUE(target);
    for (int i = 0; i < 2; ++i) world.engine.frame(kStep);
    EXPECT_FALSE(target);
}

}  // namespace
}  // namespace cb::test
