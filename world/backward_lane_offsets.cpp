#include "world/backward_lane_offsets.h"

#include <algorithm>

#include "world/road_graph.h"

namespace cb {

namespace {

constexpr float kWideningEase = 0.3f;       // metres sideways per metre along the lane
constexpr float kOuterEdgeShift = 0.75f;    // metres beyond the corner widening (a car still clears the kerb)
constexpr float kCornerExitReach = 30;      // metres past a corner where a long bus's rear still cuts it

}  // namespace

std::vector<float> backwardLaneOffsets(const std::vector<LaneSample>& samples) {
    std::vector<float> target(samples.size(), kLaneWidth);
    float sinceCorner = kCornerExitReach;
    for (size_t i = 0; i < samples.size(); ++i) {
        sinceCorner = samples[i].curvature > 0 ? 0 : sinceCorner + (i > 0 ? groundDistance(toVec(samples[i].pose), toVec(samples[i - 1].pose)) : 0);
        const float widening = halfWidthOf(samples[i].curvature) - kCarriagewayWidth / 2;
        if (samples[i].curvature > 0) target[i] = kLaneWidth + widening + kOuterEdgeShift;
        else if (sinceCorner < kCornerExitReach) target[i] = kLaneWidth + kOuterEdgeShift;
    }
    // The widest offsets within the targets that change at most kWideningEase per metre.
    std::vector<float> out = target;
    for (size_t i = 1; i < out.size(); ++i)
        out[i] = std::min(out[i], out[i - 1] + kWideningEase * groundDistance(toVec(samples[i].pose), toVec(samples[i - 1].pose)));
    for (size_t i = out.size() - 1; i-- > 0;)
        out[i] = std::min(out[i], out[i + 1] + kWideningEase * groundDistance(toVec(samples[i].pose), toVec(samples[i + 1].pose)));
    return out;
}

}  // namespace cb
