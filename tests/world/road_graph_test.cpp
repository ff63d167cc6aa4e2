// The road network generator: Dubins corners, lane paths along every route, shared
// corridors, and the lane-path query the autopilot follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "trip/route_data.h"
#include "world/city_routes.h"
#include "world/road_graph.h"

namespace cb {
namespace {

float planar(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(Dubins, ReachesTheTargetWithinTheTurnRadius) {
    struct Case { GroundPose from, to; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 100, 0}},      // straight ahead
        {{0, 0, 0}, {40, 40, 90}},     // right-angle corner
        {{0, 0, 0}, {-30, 0, 180}},    // U-turn to a parallel road
        {{0, 0, 0}, {0, -20, 0}},      // target behind: must loop
        {{0, 0, 90}, {5, 0.5f, 90}},   // small sideways step
    };
    for (const Case& c : cases) {
        const DubinsPath p = shortestDubins(c.from, c.to, 15);
        ASSERT_TRUE(p.valid);
        const auto samples = sampleDubins(p, 2);
        const GroundPose end = samples.back().pose;
        EXPECT_NEAR(end.x, c.to.x, 0.05f);
        EXPECT_NEAR(end.z, c.to.z, 0.05f);
        EXPECT_NEAR(headingDelta(end.heading, c.to.heading), 0, 0.5f);
        for (size_t i = 1; i < samples.size(); ++i) {
            const GroundPose a = samples[i - 1].pose, b = samples[i].pose;
            const float step = std::hypot(b.x - a.x, b.z - a.z);
            EXPECT_LE(step, 2.01f);
            // Heading changes no faster than a 15 m radius allows.
            EXPECT_LE(glm::radians(std::abs(headingDelta(a.heading, b.heading))), step / 15 + 1e-3f);
        }
    }
}

class CityRoads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        graph = new RoadGraph;
        graph->build(cityRouteInputs());
    }
    static void TearDownTestSuite() { delete graph; }
    static RoadGraph* graph;
};
RoadGraph* CityRoads::graph = nullptr;

// Behind every start the road reaches a bus length, or, where the ground is open,
// a long station road that keeps clear of every other road.
TEST_F(CityRoads, StationRoadsReachBackOnlyOverOpenGround) {
    const std::vector<RouteInput> inputs = cityRouteInputs();
    size_t stations = 0;
    for (size_t r = 0; r < graph->routeCount(); ++r) {
        SCOPED_TRACE(std::string(routeCatalogue()[r].name));
        const float back = graph->leadIn(int(r));
        const GroundPose start = inputs[r].start;
        EXPECT_TRUE(graph->onRoad(toVec(advancePose(start, -(back - 1)))));
        if (back == kLeadIn) continue;
        ++stations;
        EXPECT_GT(back, 300.0f);
        auto apart = [](Vec3 p, const RoadSegment& s) {
            const Vec3 ab = s.b - s.a;
            const float t = std::clamp(glm::dot(p - s.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            return planar(p, s.a + ab * t) - s.halfWidth;
        };
        for (float along = kPadHalfSize + 15; along <= back; along += 10) {
            const Vec3 p = toVec(advancePose(start, -along)) + groundLeft(start.heading) * kAxisOffset;
            for (const RoadSegment& s : graph->segments()) {
                const bool own = std::any_of(graph->leadIns().begin(), graph->leadIns().end(),
                                             [&](const RoadSegment& l) { return l.a == s.a && l.b == s.b; });
                if (!own) {
                    EXPECT_GT(apart(p, s), 10.0f) << along;
                }
            }
        }
    }
    EXPECT_GT(stations, 0u);
}

TEST_F(CityRoads, EveryRouteIsOneContinuousLaneOnTheRoadThroughItsStops) {
    ASSERT_EQ(graph->routeCount(), routeCatalogue().size());
    const std::vector<RouteInput> inputs = cityRouteInputs();
    for (size_t r = 0; r < graph->routeCount(); ++r) {
        SCOPED_TRACE(std::string(routeCatalogue()[r].name));
        const LanePath path = graph->routePath(int(r));
        ASSERT_GE(path.size(), 2u);
        const GroundPose start = inputs[r].start;
        EXPECT_LT(planar(path.front().position, {start.x, 0, start.z}), 0.01f);
        for (size_t i = 1; i < path.size(); ++i) EXPECT_LT(planar(path[i].position, path[i - 1].position), 2.6f);
        for (const LanePoint& p : path) EXPECT_TRUE(graph->onRoad(p.position, 1.5f)) << p.position.x << "," << p.position.z;
        for (const StopPlacement& stop : graph->routeStops(int(r))) {
            const Vec3 lane{stop.lane.x, 0, stop.lane.z};
            float nearest = 1e9f;
            for (const LanePoint& p : path) nearest = std::min(nearest, planar(p.position, lane));
            EXPECT_LT(nearest, stop.finish ? 0.1f : 1.3f);
        }
    }
}

TEST_F(CityRoads, SharedCorridorsAreBuiltOnce) {
    // The western tail: h105 stops 5-14 are h106 stops 6-15.
    const int h105 = findRoute("h105")->catalogueIndex, h106 = findRoute("h106")->catalogueIndex;
    const auto& a = graph->routeEdges(h105);
    const auto& b = graph->routeEdges(h106);
    const size_t shared = std::count_if(a.begin(), a.end(), [&](int e) { return std::find(b.begin(), b.end(), e) != b.end(); });
    EXPECT_GE(shared, 16u);  // the nine bays and the legs between them
    EXPECT_LT(graph->edges().size(), 300u);
}

TEST_F(CityRoads, MarkersStandOnThePavementBesideTheirLane) {
    for (const RouteData& route : routeCatalogue())
        for (const RouteStop& stop : route.stops)
            if (stop.kind != StopKind::finish) {
                const Vec3 marker{stop.x, 0, stop.z};
                EXPECT_FALSE(graph->onRoad(marker)) << route.name << " " << stop.x << "," << stop.z;
                EXPECT_LT(graph->clearance(marker, 10), 3.0f);  // right by the kerb
            }
}

TEST_F(CityRoads, LanePathBetweenTwoStopsRunsForwardAlongTheRoute) {
    const int route = findRoute("h201")->catalogueIndex;
    const auto& stops = graph->routeStops(route);
    const Vec3 a{stops[3].lane.x, 0, stops[3].lane.z}, b{stops[4].lane.x, 0, stops[4].lane.z};
    const LanePath leg = graph->lanePath(route, a, b);
    ASSERT_GE(leg.size(), 3u);
    EXPECT_LT(planar(leg.front().position, a), 1.5f);
    EXPECT_LT(planar(leg.back().position, b), 1.5f);
    float length = 0;
    for (size_t i = 1; i < leg.size(); ++i) length += planar(leg[i].position, leg[i - 1].position);
    EXPECT_GT(length, planar(a, b) * 0.99f);
    EXPECT_LT(length, planar(a, b) * 1.5f);
    for (const LanePoint& p : leg) {
        EXPECT_GT(p.speed, 0);
        EXPECT_LE(p.speed, 13);
    }
}

TEST(RoadGraphFixture, OddMarkerFollowsTheRoadAndRepeatedRowsShareABay) {
    // A straight eastward road with one marker set at an odd angle and a repeated row.
    RouteInput route{{0, 0, 90}, {{100, -5, 0}, {200, -5, 45}, {200, -5, 45}, {300, -5, 0}, {400, 0, 0, true}}};
    RoadGraph g;
    g.build(std::span<const RouteInput>(&route, 1));
    const auto& stops = g.routeStops(0);
    ASSERT_EQ(stops.size(), 5u);
    for (const StopPlacement& s : stops) EXPECT_NEAR(headingDelta(s.lane.heading, 90), 0, 10) << s.lane.x;
    EXPECT_EQ(g.edges().size(), g.routeEdges(0).size());
    // a leg and a bay for each of the three distinct stops, then the leg to the finish
    EXPECT_EQ(g.routeEdges(0).size(), 7u);
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

TEST(RoadGraphFixture, LanePathTakesTheFirstPassOfAPlaceTheRouteVisitsTwice) {
    // East along z = 0, back west 45 m north, then east again on a lane 3 m to the
    // south of the first; its way back there passes nearer the query point than the first pass.
    RouteInput route{{0, 0, 90}, {{100, -5, 0}, {300, -5, 0}, {200, 45, 180}, {0, 45, 180}, {250, -8, 0}, {400, 0, 0, true}}};
    RoadGraph g;
    g.build(std::span<const RouteInput>(&route, 1));
    const Vec3 start(0, 0, 0), halfway(150, 0, 0.5f);
    const LanePath leg = g.lanePath(0, start, halfway);
    float length = 0;
    for (size_t i = 1; i < leg.size(); ++i) length += planar(leg[i].position, leg[i - 1].position);
    EXPECT_LT(length, 160);
    EXPECT_LT(planar(leg.back().position, halfway), 2.5f);
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

// A straight route north along x = `x`, its stops every 200 m, a side street
// asked for by its first stop.
RouteInput northRoute(float x, bool street) {
    RouteInput in{{x, 0, 0}, {{x + kMarkerToLane, 200, -90}, {x + kMarkerToLane, 400, -90}, {x, 600, 0, true}}};
    if (street) in.sideStreets.push_back({1});
    return in;
}

TEST(SideStreets, RunBesideThePlaceWhereTheGroundIsOpenAndNowhereElse) {
    struct Case {
        const char* ground;
        std::vector<RouteInput> routes;  // the first asks for the street
        bool laid;
    };
    const Case cases[] = {
        {"open ground", {northRoute(0, true)}, true},
        {"roads close on both sides", {northRoute(0, true), northRoute(-20, false), northRoute(18, false)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        RoadGraph graph;
        graph.build(c.routes);
        ASSERT_EQ(graph.sideStreets().size(), 1u);
        const SideStreet street = graph.sideStreets().front();
        EXPECT_EQ(street.route, 0);
        EXPECT_EQ(street.edge >= 0, c.laid);
        if (street.edge < 0) continue;
        const auto& samples = graph.edges()[size_t(street.edge)].samples;
        bool passes = false;
        for (const LaneSample& s : samples) {
            const Vec3 p = toVec(s.pose);
            // Beside the bus road with a gap for kerbs and pavements, too narrow for a building.
            EXPECT_GT(std::abs(p.x), 14.0f);
            EXPECT_LT(std::abs(p.x), 30.0f);
            EXPECT_TRUE(graph.onRoad(p, kLaneWidth / 2));
            passes = passes || std::abs(p.z - 200) < 60;
        }
        EXPECT_TRUE(passes) << "the street passes the stop it serves";
        const LanePath bus = graph.routePath(0);
        EXPECT_TRUE(std::none_of(bus.begin(), bus.end(), [&](const LanePoint& l) {
            return std::abs(l.position.x) > 1;
        })) << "the bus's lane stays on its own road";
    }
}

}  // namespace
}  // namespace cb
