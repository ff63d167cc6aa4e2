// The resolution governor: picks the scale of the 3D pass (a share of the window's
// width and height; the UI stays at native resolution) from the frame times it is
// fed, so that frames stay within a budget. It looks at a window of frames at a
// time and judges by a high percentile, so one stall does not move it. It drops at
// once to the scale that should fit (pixel cost grows with the square of the
// scale), but rises one step at a time and only when the frames would still fit
// with room to spare at the larger scale: the band between the two keeps the
// picture from pumping. Pure arithmetic: no clock, no GPU.
#pragma once

#include <vector>

namespace cb {

struct GovernorConfig {
    float budgetMs = 1000.0f / 60.0f;  // one frame at 60 frames a second
    float minScale = 0.5f;
    float maxScale = 1.0f;
    float step = 0.05f;       // scales are whole steps
    int window = 20;          // frames judged together
    float percentile = 0.9f;  // the frame time judged: this share of the window is at or below it
    float riseHeadroom = 0.85f;  // a rise must be predicted to fit in this share of the budget
};

class ResolutionGovernor {
public:
    explicit ResolutionGovernor(float startScale, GovernorConfig config = {});
    // One frame's time, milliseconds; returns the scale for the frames after it.
    float addFrame(float frameMs);
    float scale() const { return scale_; }

private:
    float judge();
    float snapped(float scale) const;

    GovernorConfig config_;
    float scale_;
    std::vector<float> frames_;
};

}  // namespace cb
