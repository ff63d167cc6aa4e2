/*
 * Tests points and sight lines against the city's buildings and junctions by scanning its lists
 * and stopping at the first hit.
 */
#include "world/spawner_sites.h"

#include <algorithm>
#include <cmath>

#include "world/body_sweep.h"
#include "world/traffic_builder.h"

namespace cb {

namespace {

constexpr float kBuildingLookReach = 60;  // metres between centres beyond which no building reaches a point
constexpr float kSensorMargin = 0.25f;    // metres kept beyond a placed car's sensor reach

}  // namespace

bool buildingBetween(const CityLayout& city, Vec3 a, Vec3 b) {
    // A building touching a-b has its centre within half the segment plus its own half diagonal of
    // the midpoint: for 100 m the cut is 50 + 60 = 110 m.
    const float reach = groundDistance(a, b) / 2 + kBuildingLookReach;
    const Vec3 mid = (a + b) * 0.5f;
    return std::any_of(city.buildings.begin(), city.buildings.end(), [&](const Building& building) {
        return groundDistance(building.centre, mid) <= reach && crossesFootprint(a, b, building);
    });
}

bool buildingInSensorReach(const CityLayout& city, Vec3 p) {
    // Worked out on the first call and kept, as body sizes are constants: the 5 m body gives 2.5 +
    // 0.15 + sensor range + 0.25.
    static const float reach = trafficSensorReach() + kSensorMargin;
    for (const Building& b : city.buildings) {
        const Vec3 d = p - b.centre;
        if (std::abs(d.x) > kBuildingLookReach || std::abs(d.z) > kBuildingLookReach) continue;
        if (distanceTo({b.centre, b.size.x / 2, b.size.z / 2, b.heading}, p) < reach) return true;
    }
    return false;
}

bool nearJunction(const CityLayout& city, Vec3 p) {
    return std::any_of(city.junctions.begin(), city.junctions.end(),
                       [&](const Junction& j) { return groundDistance(p, j.centre) < kSpawnerJunctionClearance; });
}

}  // namespace cb
