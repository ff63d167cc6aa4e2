// Where a traffic loop's backward lane runs beside the bus lane it follows. Corners
// are wider, and a long bus sweeps into the left lane there and for a while after
// (its rear still cuts the corner): oncoming traffic keeps to the outer edge of the
// road, easing out and back.
#pragma once

#include <vector>

#include "world/road_dubins.h"

namespace cb {

// Metres left of the lane, at each of its samples (in driving order), that the
// backward lane runs.
std::vector<float> backwardLaneOffsets(const std::vector<LaneSample>& samples);

}  // namespace cb
