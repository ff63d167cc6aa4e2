// The world check: the generated city passes it, through the real command, and it
// catches a city that is broken in the ways it looks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/check_world.h"
#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "world/city.h"
#include "world/body_sweep.h"
#include "world/city_layout.h"
#include "world/road_graph.h"
#include "world/traffic_builder.h"

namespace cb {
namespace {

std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    status = pclose(pipe);
    return out;
}

TEST(CheckWorld, TheCommandPassesAndWritesTheMap) {
    const std::string map = ::testing::TempDir() + "city_map_test.png";
    std::remove(map.c_str());
    int status = -1;
    const std::string out = run(std::string(CITYBUS_BINARY) + " --check-world --map " + map, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("CITY: 11 routes"), std::string::npos) << out;
    EXPECT_NE(out.find("CITY: check passed"), std::string::npos) << out;
    std::ifstream png(map, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST(CheckWorld, AMapThatCannotBeWrittenFailsTheCommand) {
    const std::string folderAsMap = ::testing::TempDir() + "city_map_folder.png";
    std::filesystem::create_directories(folderAsMap);
    for (const std::string& map : {std::string("/nonexistent/m.png"), folderAsMap}) {
        Options options;
        options.checkWorld = true;
        options.mapFile = map;
        std::ostringstream out;
        EXPECT_EQ(runCheckWorld(options, out), 1) << map;
        const std::string text = out.str();
        EXPECT_NE(text.find("CITY: could not write the map to " + map), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("CITY: check failed: the map was not written\n")) << text;
        EXPECT_EQ(text.find("check passed"), std::string::npos) << text;
    }
    std::filesystem::remove_all(folderAsMap);
}

TEST(CheckWorld, FindsBuildingsOnALaneAndOpenLoops) {
    CityLayout broken = cityLayout();
    ASSERT_TRUE(checkWorld(broken).passed());
    // A building across the first route's lane and a loop that no longer closes.
    const LanePath lane = broken.roads.routePath(0);
    broken.buildings.push_back({lane[lane.size() / 2].position, {10, 10, 10}, 0, 0});
    broken.trafficLoops.front().waypoints.pop_back();
    broken.trafficLoops.front().waypoints.push_back(broken.trafficLoops.front().waypoints.front() + Vec3(50, 0, 0));
    const WorldCheckReport report = checkWorld(broken);
    EXPECT_FALSE(report.passed());
    auto mentions = [&](const std::string& text) {
        for (const std::string& f : report.failures)
            if (f.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("building")) << "building";
    EXPECT_TRUE(mentions("traffic loop 1")) << "loop";
}

// Loops built on the first route's lane: one driving against the bus, one turning
// round at the second stop with a spawner on the bus lane, and a copy of the second
// running against it a metre away.
TEST(CheckWorld, FindsTrafficAgainstTheBusAndTurnRoundsAtStops) {
    CityLayout broken = cityLayout();
    broken.trafficLoops.clear();
    const LanePath lane = broken.roads.routePath(0);
    const GroundPose first = broken.roads.routeStops(0)[1].lane;
    const Vec3 stop(first.x, 0, first.z);
    size_t atStop = 0;
    for (size_t i = 0; i < lane.size(); ++i)
        if (glm::distance(lane[i].position, stop) < glm::distance(lane[atStop].position, stop)) atStop = i;
    ASSERT_GT(atStop, 60u);
    auto loopAlong = [&](size_t from, size_t to, bool reversed, float shift) {
        TrafficLoop loop;
        std::vector<LanePoint> points(lane.begin() + long(from), lane.begin() + long(to));
        if (reversed) std::reverse(points.begin(), points.end());
        for (const LanePoint& p : points) loop.waypoints.push_back(p.position + groundLeft(p.heading) * shift);
        for (auto p = points.rbegin(); p != points.rend(); ++p)
            loop.waypoints.push_back(p->position + groundLeft(p->heading) * (shift + kLaneWidth * (reversed ? -1 : 1)));
        loop.spawners = {0, int(points.size()) / 2};  // the second one stands on the forward lane
        return loop;
    };
    broken.trafficLoops.push_back(loopAlong(atStop + 200, atStop + 260, true, 0));
    broken.trafficLoops.push_back(loopAlong(atStop - 60, atStop, false, 0));
    broken.trafficLoops.push_back(loopAlong(atStop - 60, atStop, true, 1));
    const WorldCheckReport report = checkWorld(broken);
    auto mentions = [&](const std::string& loop, const std::string& text) {
        for (const std::string& f : report.failures)
            if (f.find(loop) != std::string::npos && f.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("traffic loop 1 ", "drives against a bus lane"));
    EXPECT_TRUE(mentions("traffic loop 2 ", "places cars on a bus lane"));
    EXPECT_TRUE(mentions("traffic loop 2 ", "turns round at"));
    EXPECT_TRUE(mentions("traffic loop 2 ", "by stop 2 of h105"));
    EXPECT_TRUE(mentions("traffic loop 3 ", "meets traffic loop 2 head-on"));
}

// A bus waits on its start as at a stop: no loop turns round there.
TEST(CheckWorld, FindsATurnRoundAtARouteStart) {
    CityLayout broken = cityLayout();
    const LanePath lane = broken.roads.routePath(0);
    TrafficLoop loop;
    for (size_t i = 0; i < 60; ++i) loop.waypoints.push_back(lane[i].position);
    for (size_t i = 60; i-- > 0;) loop.waypoints.push_back(lane[i].position + groundLeft(lane[i].heading) * kLaneWidth);
    broken.trafficLoops.push_back(loop);
    bool found = false;
    for (const std::string& f : checkWorld(broken).failures)
        found = found || (f.find("turns round by a route start at") != std::string::npos && f.find("the start of h105") != std::string::npos);
    EXPECT_TRUE(found);
}

// A bus stopped at the second box would stand on the first.
TEST(CheckWorld, FindsRedLightBoxesTooCloseAlongABusLane) {
    CityLayout broken = cityLayout();
    const LanePath lane = broken.roads.routePath(0);
    LightGroupLayout group;
    for (size_t i : {size_t(400), size_t(404)})  // about 10 m apart
        group.boxes.push_back({lane[i].position + Vec3(0, 1.5f, 0), {kLaneWidth, 3, 2}, lane[i].heading});
    broken.lightGroups.push_back(group);
    bool found = false;
    for (const std::string& f : checkWorld(broken).failures) found = found || f.find("h105: red-light boxes") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(CheckWorld, FindsASolidColliderOnABusLaneButNotATrigger) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    const Vec3 onLane = cityLayout().roads.routePath(3)[200].position;
    engine.registerScene(50, [&](Scene& s) {
        buildCity(s);
        GameObject& barrier = s.createObject("Barrier");
        barrier.setPosition(onLane + Vec3(0, 1.8f, 0));  // above a traffic car's sensor ray, in the bus's way
        barrier.addComponent<BoxCollider>().size = {2, 2, 2};
        GameObject& gate = s.createObject("Gate");
        gate.setPosition(onLane + Vec3(0, 1, 0));
        BoxCollider& trigger = gate.addComponent<BoxCollider>();
        trigger.isTrigger = true;
    });
    engine.loadScene(50);
    std::vector<std::string> failures;
    EXPECT_GT(checkSceneColliders(*engine.scene(), cityLayout(), failures), 1000);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Barrier"), std::string::npos);
}

// A car comes out of the pool with its old heading and hold: facing a wall its
// sensor can see, it would stand there for good.
TEST(CheckWorld, FindsASolidColliderWithinASpawnedCarsSensorReach) {
    const TrafficLoop& loop = cityLayout().trafficLoops.front();
    ASSERT_FALSE(loop.spawners.empty());
    const size_t index = size_t(loop.spawners.front());
    const Vec3 spawner = loop.waypoints[index];
    // To the left of the cars' way there, away from the bus lane beside it.
    const Vec3 aside = groundLeft(headingOf(loop.waypoints[index + 1] - spawner)) * (trafficSensorReach() - 0.5f);
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.registerScene(50, [&](Scene& s) {
        buildCity(s);
        for (auto [name, height] : {std::pair{"Wall", 1.0f}, std::pair{"Sign", 3.0f}}) {  // the sign hangs above the ray
            GameObject& g = s.createObject(name);
            g.setPosition(spawner + aside + Vec3(0, height, 0));
            g.addComponent<BoxCollider>().size = {0.4f, 1, 0.4f};
        }
    });
    engine.loadScene(50);
    std::vector<std::string> failures;
    checkSceneColliders(*engine.scene(), cityLayout(), failures);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("traffic loop 1 places cars at"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("\"Wall\""), std::string::npos) << failures[0];
}

// Ahead of the rear axle, beside the lane, stands a post a bus's nose sweeps over
// and a block low enough for the body to pass above.
TEST(CheckWorld, FindsAPostInTheSweptBodyButNotALowBlock) {
    const LanePoint at = cityLayout().roads.routePath(3)[200];
    const Vec3 nose = at.position + groundDirection(at.heading) * (garageReach().ahead - 0.5f) - groundLeft(at.heading) * 1.0f;
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.registerScene(50, [&](Scene& s) {
        buildCity(s);
        for (auto [name, height] : {std::pair{"Post", 3.0f}, std::pair{"Block", 0.3f}}) {
            GameObject& o = s.createObject(name);
            o.setPosition(nose + Vec3(0, height / 2, 0));
            o.addComponent<BoxCollider>().size = {0.2f, height, 0.2f};
        }
    });
    engine.loadScene(50);
    std::vector<std::string> failures;
    checkSweptBodies(*engine.scene(), cityLayout(), failures);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"Post\""), std::string::npos) << failures[0];
}

}  // namespace
}  // namespace cb
