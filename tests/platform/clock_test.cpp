// The game clock over weeks of frames: it keeps adding every frame at the
// frames' own rate, and delayed calls still fall due when the process has run
// for days.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"

namespace cb::test {
namespace {

constexpr float kFrame = 1.0f / 60;  // a headless frame, seconds
constexpr double kHour = 3600;

TEST(GameClock, EveryFrameAddsItsLengthForWeeks) {
    // 2^15 s is where a float clock ran 6 % slow, 2^18 s 1.9x fast, 2^19 s stopped.
    const double checkpoints[] = {1 << 15, 1 << 18, 1 << 19, 1 << 21, 21 * 24 * kHour};
    GameClock clock;
    long frames = 0;
    double before = clock.time;
    for (const double checkpoint : checkpoints) {
        SCOPED_TRACE(checkpoint);
        double slowestFrame = 1, fastestFrame = 0;
        while (clock.time < checkpoint) {
            clock.advance(kFrame);
            ++frames;
            const double added = clock.time - before;
            slowestFrame = std::min(slowestFrame, added);
            fastestFrame = std::max(fastestFrame, added);
            before = clock.time;
        }
        const double exact = double(frames) * double(kFrame);
        EXPECT_NEAR(clock.time / exact, 1, 0.004);
        EXPECT_GT(slowestFrame, 0.99 * kFrame);
        EXPECT_LT(fastestFrame, 1.01 * kFrame);
    }
}

TEST(GameClock, ADelayedCallFallsDueAfterDaysOfGameTime) {
    const struct Case {
        double startHours;
        float delay;  // seconds
    } cases[] = {
        {0, 1}, {10, 1}, {80, 0.5f}, {200, 1},  // past where a float clock stopped
        {2000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startHours);
        std::vector<std::string> record;
        EngineWithScene world;
        Recorder& r = addRecorder(world.scene().createObject("A"), record, "A");
        world.engine.runFrames(1);  // past the on-start
        world.engine.clock().time = world.engine.clock().spanStart = c.startHours * kHour;
        r.invoke("Ping", c.delay);
        const int due = int(c.delay / kFrame + 0.5f);
        int frames = 0;
        while (std::count(record.begin(), record.end(), "A.Ping") == 0 && frames < 10 * due) {
            world.engine.runFrames(1);
            ++frames;
        }
        // The float rounding within a span may make it one frame late, as it always could.
        EXPECT_GE(frames, due);
        EXPECT_LE(frames, due + 1);
    }
}

}  // namespace
}  // namespace cb::test
