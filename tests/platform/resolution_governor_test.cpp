// The resolution governor over tables of frame-time sequences: it rises while
// frames are fast, drops at once to a scale that fits when they are slow, holds
// inside the band between, ignores a lone stall, keeps to its limits, and does
// not pump when frame time follows the scale. And the readout's frame times.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/frame_times.h"
#include "platform/render/resolution_governor.h"

namespace cb {
namespace {

struct FrameRun {
    float ms;
    int frames;
};

struct Case {
    const char* what;
    float start;
    std::vector<FrameRun> runs;
    float expected;
};

TEST(ResolutionGovernor, FollowsTheFrameTimes) {
    // 60 frames a second: 16.7 ms budget, windows of 20 frames, steps of 0.05.
    const Case cases[] = {
        {"fast frames rise one step a window", 0.6f, {{8, 60}}, 0.75f},
        {"rises no further than native", 0.9f, {{5, 200}}, 1.0f},
        {"slow frames drop to the scale that fits", 1.0f, {{30, 20}}, 0.65f},
        {"a little over the budget still drops", 0.8f, {{17, 20}}, 0.7f},
        {"drops no further than the floor", 0.5f, {{40, 100}}, 0.5f},
        {"inside the band it holds", 0.8f, {{13, 200}}, 0.8f},
        {"a lone stall in a window is ignored", 0.8f, {{13, 10}, {100, 1}, {13, 9}}, 0.8f},
        {"nothing moves before a window is full", 0.8f, {{40, 19}}, 0.8f},
        {"a rise then a slow patch drops back", 0.6f, {{8, 20}, {25, 20}}, 0.5f},
    };
    for (const Case& c : cases) {
        ResolutionGovernor governor(c.start);
        for (const FrameRun& r : c.runs)
            for (int i = 0; i < r.frames; ++i) governor.addFrame(r.ms);
        EXPECT_NEAR(governor.scale(), c.expected, 1e-4f) << c.what;
    }
}

TEST(ResolutionGovernor, SettlesWithoutPumpingWhenFrameTimeFollowsThePixels) {
    // Frames of a fixed cost plus a cost per pixel, as a software rasteriser's.
    for (float perPixelMs : {6.0f, 14.0f, 30.0f}) {
        ResolutionGovernor governor(0.5f);
        std::vector<float> scales;
        for (int i = 0; i < 2000; ++i) {
            const float s = governor.scale();
            scales.push_back(governor.addFrame(3 + perPixelMs * s * s));
        }
        int reversals = 0;
        float lastStep = 0;
        for (size_t i = 1; i < scales.size(); ++i) {
            const float step = scales[i] - scales[i - 1];
            if (step == 0) continue;
            if (lastStep != 0 && (step > 0) != (lastStep > 0)) ++reversals;
            lastStep = step;
        }
        EXPECT_EQ(reversals, 0) << perPixelMs << " ms a frame at native size";
        const float settled = scales.back();
        EXPECT_LE(3 + perPixelMs * settled * settled, 1000.0f / 60.0f) << "the settled scale fits the budget";
    }
}

TEST(FrameTimes, FramesASecondAndTheSlowFramesOfTheLastSeconds) {
    FrameTimes times(1);  // one second
    for (int i = 0; i < 200; ++i) times.add(i == 150 ? 60.0f : 10.0f);
    EXPECT_NEAR(times.fps(), 100, 6);
    EXPECT_FLOAT_EQ(times.p99Ms(), 60);
    for (int i = 0; i < 100; ++i) times.add(10);
    EXPECT_FLOAT_EQ(times.p99Ms(), 10) << "the stall is older than the span";
    EXPECT_NEAR(times.fps(), 100, 1);
}

}  // namespace
}  // namespace cb
