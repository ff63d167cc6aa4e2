// The generated city's invariants: nothing stands on a road, red-light boxes keep
// clear of stop bays, traffic loops close and run on the road, and the same city
// comes out every time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "trip/route_data.h"
#include "world/city_layout.h"
#include "world/city_routes.h"

namespace cb {
namespace {

float planar(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(CityLayout, BuildingsAndFurnitureStayOffTheRoads) {
    const CityLayout& city = cityLayout();
    ASSERT_GT(city.buildings.size(), 500u);
    for (const Building& b : city.buildings) {
        // Corners, edge midpoints and centre of the footprint.
        const Vec3 x = -groundLeft(b.heading) * (b.size.x / 2), z = groundDirection(b.heading) * (b.size.z / 2);
        for (float i : {-1.0f, 0.0f, 1.0f})
            for (float k : {-1.0f, 0.0f, 1.0f}) {
                const Vec3 p = b.centre + x * i + z * k;
                EXPECT_GT(city.roads.clearance(p, 10), kKerbWidth + kPavementWidth - 0.05f) << p.x << "," << p.z;
            }
    }
    for (const StreetLamp& l : city.lamps) EXPECT_GT(city.roads.clearance(l.position, 5), 0.3f);
    for (const Tree& t : city.trees) EXPECT_GT(city.roads.clearance(t.position, 5), 1.5f);
    size_t kinds[2] = {0, 0};
    for (const StreetLamp& l : city.lamps) ++kinds[l.kind];
    EXPECT_GT(kinds[0], 100u);
    EXPECT_GT(kinds[1], 100u);
}

TEST(CityLayout, SignalledJunctionsHaveOpposedPhasesAndBoxesClearOfBays) {
    const CityLayout& city = cityLayout();
    EXPECT_GE(city.junctions.size(), 10u);
    size_t red = 0, green = 0;
    for (const LightGroupLayout& g : city.lightGroups) {
        (g.startRed ? red : green)++;
        EXPECT_FALSE(g.boxes.empty());
        for (const RedLightBox& box : g.boxes) {
            EXPECT_TRUE(city.roads.onRoad(box.center));
            for (size_t r = 0; r < city.roads.routeCount(); ++r)
                for (const StopPlacement& s : city.roads.routeStops(int(r))) {
                    if (s.finish) continue;
                    // Distance to the bay's straight from 12 m before to 8 m past the lane point.
                    const Vec3 a = Vec3(s.lane.x, 0, s.lane.z) - groundDirection(s.lane.heading) * kBayBefore;
                    const Vec3 d = groundDirection(s.lane.heading) * (kBayBefore + kBayAfter);
                    const Vec3 c(box.center.x, 0, box.center.z);
                    const float t = std::clamp(glm::dot(c - a, d) / glm::dot(d, d), 0.0f, 1.0f);
                    EXPECT_GE(planar(c, a + d * t), kRedBoxStopClearance - 0.01f);
                }
        }
    }
    EXPECT_GT(red, 0u);
    EXPECT_GT(green, 0u);
}

TEST(CityLayout, TrafficLoopsAreClosedOnTheRoadWithSpawnersEveryFewHundredMetres) {
    const CityLayout& city = cityLayout();
    ASSERT_FALSE(city.trafficLoops.empty());
    size_t withSpawners = 0;
    for (const TrafficLoop& loop : city.trafficLoops) {
        ASSERT_GE(loop.waypoints.size(), 4u);
        EXPECT_LT(planar(loop.waypoints.back(), loop.waypoints.front()), kLaneWidth + 0.5f);
        for (size_t i = 0; i < loop.waypoints.size(); ++i) {
            EXPECT_TRUE(city.roads.onRoad(loop.waypoints[i], 0.5f));
            EXPECT_LT(planar(loop.waypoints[i], loop.waypoints[(i + 1) % loop.waypoints.size()]), 13.0f);
        }
        withSpawners += !loop.spawners.empty();  // a short loop whose one place for cars faces a facade has none
        float since = 0;
        int previous = 0;
        for (int s : loop.spawners) {
            since = 0;
            for (int i = previous + 1; i <= s; ++i) since += planar(loop.waypoints[size_t(i)], loop.waypoints[size_t(i - 1)]);
            if (previous > 0) {
                EXPECT_GE(since, 100.0f);
                EXPECT_LE(since, 280.0f) << "the spacing and a junction's clearance either side";
            }
            previous = s;
        }
        EXPECT_LT(loop.group, 10);
    }
    EXPECT_GE(withSpawners + 2, city.trafficLoops.size());
}

TEST(CityLayout, EveryRouteHasLiveTrafficAlongMostOfItsLength) {
    const CityLayout& city = cityLayout();
    for (const RouteData& route : routeCatalogue()) {
        auto live = [&](const TrafficLoop& loop) {
            return loop.group < 0 || std::find(route.groups.begin(), route.groups.end(), loop.group) != route.groups.end();
        };
        const LanePath path = city.roads.routePath(route.catalogueIndex);
        size_t samples = 0, covered = 0;
        for (size_t i = 0; i < path.size(); i += 40) {  // every 100 m
            bool near = false;
            for (const TrafficLoop& loop : city.trafficLoops)
                if (live(loop))
                    for (Vec3 w : loop.waypoints) near = near || planar(w, path[i].position) < 15;
            ++samples;
            covered += near;
        }
        EXPECT_GE(float(covered), 0.8f * float(samples)) << route.name;
    }
}

// A car's sensor holds it in front of the bus, and the bus waits for the car: no
// traffic may drive towards the lane of a bus whose trip switches it on.
TEST(CityLayout, NoTrafficMeetsABusLaneHeadOn) {
    const CityLayout& city = cityLayout();
    for (const RouteData& route : routeCatalogue()) {
        const LanePath lanes = city.roads.routePath(route.catalogueIndex);
        for (const TrafficLoop& loop : city.trafficLoops) {
            if (loop.group >= 0 && std::find(route.groups.begin(), route.groups.end(), loop.group) == route.groups.end()) continue;
            for (size_t i = 0; i < loop.waypoints.size(); ++i) {
                const Vec3 a = loop.waypoints[i], b = loop.waypoints[(i + 1) % loop.waypoints.size()];
                if (planar(a, b) < 0.1f) continue;
                const float heading = headingOf(b - a);
                for (const LanePoint& l : lanes)
                    if (planar(l.position, a) < 2) {
                        EXPECT_LT(std::abs(headingDelta(l.heading, heading)), 120) << route.name << " " << a.x << "," << a.z;
                    }
            }
        }
    }
}

// A 10 m by 20 m footprint turned 90 degrees: 20 m along x, 10 m along z.
TEST(CityLayout, SegmentsCrossABuildingsFootprintOnlyThroughIt) {
    const Building building{{100, 0, 50}, {10, 8, 20}, 90, 0};
    struct Case {
        Vec3 a, b;
        bool crosses;
    };
    const Case cases[] = {
        {{80, 0, 50}, {120, 0, 50}, true},    // straight through
        {{100, 0, 40}, {100, 0, 60}, true},   // across the short way
        {{95, 0, 50}, {95, 0, 80}, true},     // starts inside
        {{80, 0, 56}, {120, 0, 56}, false},   // passes beside it
        {{80, 0, 40}, {89, 0, 60}, false},    // stops short of the turned footprint
        {{111, 0, 30}, {111, 0, 70}, false},  // beyond its end
    };
    for (const Case& c : cases) EXPECT_EQ(crossesFootprint(c.a, c.b, building), c.crosses) << c.a.x << "," << c.a.z;
}

TEST(CityLayout, GenerationIsDeterministic) {
    const std::vector<RouteInput> routes = cityRouteInputs();
    std::vector<std::vector<int>> groups;
    for (const RouteData& r : routeCatalogue()) groups.emplace_back(r.groups.begin(), r.groups.end());
    const CityLayout a = generateCity(routes, groups);
    const CityLayout& b = cityLayout();
    ASSERT_EQ(a.buildings.size(), b.buildings.size());
    for (size_t i = 0; i < a.buildings.size(); ++i) {
        EXPECT_EQ(std::memcmp(&a.buildings[i], &b.buildings[i], sizeof(Building)), 0);
    }
    ASSERT_EQ(a.trafficLoops.size(), b.trafficLoops.size());
    for (size_t i = 0; i < a.trafficLoops.size(); ++i) EXPECT_EQ(a.trafficLoops[i].waypoints, b.trafficLoops[i].waypoints);
    EXPECT_EQ(a.lamps.size(), b.lamps.size());
    EXPECT_EQ(a.trees.size(), b.trees.size());
}

}  // namespace
}  // namespace cb
