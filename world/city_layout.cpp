// City generation (see city_layout.h): the roads first, then the scenery that
// lines them (city_scenery.h), the signalised junctions (city_junctions.h) and the
// traffic loops (city_traffic_loops.h), each placed where it clears what came
// before.
#include "world/city_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/os/build_id.h"
#include "trip/route_data.h"
#include "world/city_junctions.h"
#include "world/city_layout_cache.h"
#include "world/city_routes.h"
#include "world/city_scenery.h"
#include "world/city_traffic_loops.h"

namespace cb {

bool segmentsCross(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float& t, float& u) {
    const float rx = b.x - a.x, rz = b.z - a.z, sx = d.x - c.x, sz = d.z - c.z;
    const float den = rx * sz - rz * sx;
    if (std::abs(den) < 1e-6f) return false;
    t = ((c.x - a.x) * sz - (c.z - a.z) * sx) / den;
    u = ((c.x - a.x) * rz - (c.z - a.z) * rx) / den;
    return t >= 0 && t < 1 && u >= 0 && u < 1;
}

bool crossesFootprint(Vec3 a, Vec3 b, const Building& building) {
    const Vec3 across = groundLeft(building.heading), along = groundDirection(building.heading);
    const Vec3 da = a - building.centre, db = b - building.centre;
    float t0 = 0, t1 = 1;
    // Clips the segment, in the footprint's frame, against one pair of sides.
    auto clip = [&](float from, float to, float half) {
        const float d = to - from;
        if (std::abs(d) < 1e-6f) return std::abs(from) <= half;
        float s0 = (-half - from) / d, s1 = (half - from) / d;
        if (s0 > s1) std::swap(s0, s1);
        t0 = std::max(t0, s0);
        t1 = std::min(t1, s1);
        return t0 <= t1;
    };
    return clip(glm::dot(da, across), glm::dot(db, across), building.size.x / 2) &&
           clip(glm::dot(da, along), glm::dot(db, along), building.size.z / 2);
}

CityLayout generateCity(std::span<const RouteInput> routes, std::span<const std::vector<int>> routeGroups) {
    CityLayout city;
    city.roads.build(routes);
    const StopBays bays = stopBaysOf(city.roads);
    placeScenery(city, routes, bays);
    placeJunctions(city, bays);
    placeTrafficLoops(city, routes, routeGroups);
    clearSpawnerSightlines(city);
    return city;
}

const CityLayout& cityLayout() {
    static const CityLayout city = [] {
        const std::vector<RouteInput> routes = cityRouteInputs();
        std::vector<std::vector<int>> groups;
        for (const RouteData& r : routeCatalogue()) groups.emplace_back(r.groups.begin(), r.groups.end());
        // Without a build id a file could not tell this program's city from another's.
        const std::string build = executableBuildId();
        if (cityLayoutCacheFile().empty() || build.empty()) return generateCity(routes, groups);
        return loadOrGenerateCity(cityLayoutCacheFile(), cityInputsKey(routes, groups, build), routes, groups);
    }();
    return city;
}

}  // namespace cb
