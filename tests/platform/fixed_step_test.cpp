// The fixed-step loop under frames of any length: game time (frame time x time
// scale) fills an accumulator that each 0.02 s physics step drains; a frame runs
// at most 8 steps and drops the backlog beyond that rather than falling behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "test_support.h"

namespace cb::test {
namespace {

struct StepCounter {
    std::vector<std::string> record;
    EngineWithScene world;
    StepCounter() { addRecorder(world.scene().createObject("A"), record, "A"); }
    // Physics steps run by one frame of `seconds` at the current time scale.
    long frame(float seconds) {
        record.clear();
        world.engine.frame(seconds);
        return std::count(record.begin(), record.end(), "A.fixed");
    }
};

TEST(FixedStep, FramesFillTheAccumulatorUpToEightStepsAndDropTheBacklog) {
    const struct Case {
        float frame;  // seconds of real time
        float timeScale;
        long steps;
        float carried;  // game time left over for the next frame, seconds
    } cases[] = {
        {0.01f, 1, 0, 0.01f},
        {1.0f / 60, 1, 0, 1.0f / 60},
        {0.02f, 1, 1, 0},
        {0.05f, 1, 2, 0.01f},
        {0.16f, 1, 8, 0},      // eight steps exactly
        {0.17f, 1, 8, 0.01f},  // eight steps and less than a step over: kept
        {0.19f, 1, 8, 0},      // more than a step over: the whole backlog goes
        {1.0f, 1, 8, 0},       // a long stall
        {0.1f, 0.5f, 2, 0.01f},
        {0.05f, 2, 5, 0},
        {0.1f, 0, 0, 0},  // paused
    };
    for (const Case& c : cases) {
        std::ostringstream name;
        name << c.frame << " s at scale " << c.timeScale;
        SCOPED_TRACE(name.str());
        StepCounter counter;
        Engine& engine = counter.world.engine;
        engine.clock().timeScale = c.timeScale;
        EXPECT_EQ(counter.frame(c.frame), c.steps);
        EXPECT_NEAR(engine.clock().time, c.frame * c.timeScale, 1e-6);
        // The carried time shows in the next frames: 2 ms short of a step with it
        // runs none, 4 ms more runs one.
        engine.clock().timeScale = 1;
        EXPECT_EQ(counter.frame(kStep - c.carried - 0.002f), 0) << "more than " << c.carried << " s carried";
        EXPECT_EQ(counter.frame(0.004f), 1) << "less than " << c.carried << " s carried";
    }
}

}  // namespace
}  // namespace cb::test
