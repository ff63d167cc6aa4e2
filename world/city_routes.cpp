/*
 * Turns each route of the catalogue, in catalogue order, into the generator's input: the start
 * pose, the stops with the finish marked, and the side streets looked up by route name.
 */
#include "world/city_routes.h"

#include "trip/route_data.h"
#include "world/city_side_streets.h"

namespace cb {

std::vector<RouteInput> cityRouteInputs() {
    std::vector<RouteInput> out;
    for (const RouteData& route : routeCatalogue()) {
        RouteInput in{{route.startPosition.x, route.startPosition.z, route.startHeading}, {}};
        for (const RouteStop& stop : route.stops)
            in.stops.push_back({stop.x, stop.z, stop.yaw, stop.kind == StopKind::finish});
        in.sideStreets = sideStreetsOf(route.name);
        out.push_back(std::move(in));
    }
    return out;
}

}  // namespace cb
