// The route data as the road network generator reads it: one input per route of
// the catalogue, in catalogue order.
#pragma once

#include <vector>

#include "world/road_graph.h"

namespace cb {

std::vector<RouteInput> cityRouteInputs();

}  // namespace cb
