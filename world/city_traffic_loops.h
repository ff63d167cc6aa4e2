// The traffic loops: every route gets its own loop along its whole lane, a
// forward lane beside the bus's and a backward one to its left, split where cars
// could not drive it (against a bus lane or another loop, across a bus lane by a
// stop), its ends pulled in to where cars can turn round; then the spawners on
// the backward lanes, far enough from the turn-rounds and the bus lanes that no
// queue or following car reaches a bus.
#pragma once

#include <span>
#include <vector>

#include "world/city_layout.h"

namespace cb {

// Places the loops of `city`, whose roads, junctions and light groups are placed;
// `routeGroups` are the loop groups each route's trips switch on.
void placeTrafficLoops(CityLayout& city, std::span<const RouteInput> routes,
                       std::span<const std::vector<int>> routeGroups);

}  // namespace cb
