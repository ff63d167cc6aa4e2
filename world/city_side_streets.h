// The side streets of the city: service roads beside the routes where the bus
// roads themselves leave no room for traffic a waiting driver sees (loops there
// would run beside a bus lane, or be fed from another loop's turn-round).
#pragma once

#include <string_view>
#include <vector>

#include "world/road_graph.h"

namespace cb {

// The side streets laid beside the route with this operation name.
std::vector<SideStreetInput> sideStreetsOf(std::string_view route);

}  // namespace cb
