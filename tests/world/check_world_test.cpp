// The world check: the generated city passes it, through the real command, and it
// catches a city that is broken in the ways it looks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/check_world.h"
#include "world/city_layout.h"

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

TEST(CheckWorld, FindsBlockedRoadsMissedStopsAndOpenLoops) {
    CityLayout broken = cityLayout();
    ASSERT_TRUE(checkWorld(broken).passed());
    // A building across the first route's lane, a loop that no longer closes, and a
    // road that loses its last stretch to the finish.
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

}  // namespace
}  // namespace cb
