// Whole trips by the autopilot through the real scenes: the executable's own
// command line for the routes, the reckless style and repeatability, and one run
// in-process to see where the trip leaves the game.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "app/autopilot.h"
#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/core/scene.h"
#include "profile/profile_keys.h"
#include "world/scenes.h"

namespace cb {
namespace {

struct TripRun {
    int status = -1;
    std::string output;
    std::map<std::string, std::string> result;  // the last line's key=value pairs

    double number(const std::string& key) const {
        const auto it = result.find(key);
        return it == result.end() ? -1e9 : std::stod(it->second);
    }
};

std::map<std::string, std::string> parseResult(const std::string& output) {
    std::map<std::string, std::string> fields;
    const size_t at = output.rfind("result ");
    if (at == std::string::npos) return fields;
    std::istringstream line(output.substr(at + 7));
    for (std::string pair; line >> pair;)
        if (const size_t eq = pair.find('='); eq != std::string::npos) fields[pair.substr(0, eq)] = pair.substr(eq + 1);
    return fields;
}

// Runs the executable with a fresh profile of its own.
TripRun autopilot(const std::string& args) {
    const std::string dir = testing::TempDir() + "autopilot_" +
                            testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command = std::string(CITYBUS_BINARY) + " --headless --autopilot --fast --profile-dir '" + dir +
                                "' " + args + " 2>&1";
    TripRun run;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 4096> buffer{};
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) run.output.append(buffer.data(), n);
    const int raw = pclose(pipe.release());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.result = parseResult(run.output);
    return run;
}

struct RouteCase {
    int route;
    int bus;  // every model drives at least one route, the articulated 4 two
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << "route " << c.route << " bus " << c.bus; }

class CarefulTrip : public testing::TestWithParam<RouteCase> {};

TEST_P(CarefulTrip, CompletesAndIsPaid) {
    const RouteCase c = GetParam();
    const TripRun run = autopilot("--own-bus --route " + std::to_string(c.route) + " --bus " + std::to_string(c.bus));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.number("route"), c.route);
    EXPECT_EQ(run.number("bus"), c.bus);
    EXPECT_GT(run.number("carried"), 0);
    EXPECT_EQ(run.number("red"), 0) << run.output;
    EXPECT_EQ(run.number("accidents"), 0) << run.output;
    // A fresh profile starts with no cash, so the new balance is the earnings.
    EXPECT_EQ(run.number("cash"), run.number("earnings"));
    EXPECT_EQ(run.number("earnings"),
              20 * run.number("carried") - 10 * run.number("red") - 25 * run.number("accidents"));
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, CarefulTrip,
                         testing::Values(RouteCase{105, 0}, RouteCase{106, 1}, RouteCase{135, 2},
                                         RouteCase{145, 3}, RouteCase{153, 4}, RouteCase{201, 5}, RouteCase{252, 0},
                                         RouteCase{254, 1}, RouteCase{452, 2}, RouteCase{464, 3}, RouteCase{602, 4}),
                         [](const testing::TestParamInfo<RouteCase>& info) {
                             return "h" + std::to_string(info.param.route) + "_bus" + std::to_string(info.param.bus);
                         });

// Which lights and cars a reckless bus meets depends on the city's traffic: over
// three routes it meets both, and every penalty comes off the pay.
TEST(RecklessTrip, PaysPenaltiesForLightsAndTraffic) {
    double red = 0, accidents = 0;
    for (const char* trip : {"--route 452 --bus 0", "--route 254 --bus 4", "--route 106 --bus 0"}) {
        const TripRun run = autopilot(std::string("--reckless --own-bus ") + trip);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.number("earnings"),
                  20 * run.number("carried") - 10 * run.number("red") - 25 * run.number("accidents"))
            << trip;
        red += run.number("red");
        accidents += run.number("accidents");
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(accidents, 0);
}

TEST(SeededTrip, SameSeedSameSummary) {
    auto summary = [](TripRun run) {
        run.result.erase("wall_s");
        return run.result;
    };
    const auto first = summary(autopilot("--route 464 --bus 0 --seed 7"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, summary(autopilot("--route 464 --bus 0 --seed 7")));
}

TEST(BusChoice, ABusNotOwnedIsRefused) {
    const TripRun run = autopilot("--route 105 --bus 4");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("does not own bus 4"), std::string::npos) << run.output;
    EXPECT_TRUE(run.result.empty());
}

// From the bootstrap scene through the menu, the loading screen and the trip
// back to the main menu, with the earnings in the profile's cash.
TEST(MenuPath, BootstrapToTripEndAndBackToTheMenu) {
    Engine engine(EngineConfig{true, 3}, makeMemoryPrefs());
    registerGameScenes(engine);
    Options options;
    options.autopilot = options.headless = options.fast = true;
    options.route = 464;
    std::ostringstream out;
    ASSERT_EQ(runAutopilot(engine, options, out), 0) << out.str();
    ASSERT_NE(engine.scene(), nullptr);
    EXPECT_EQ(engine.scene()->buildIndex(), kSceneMainMenu);
    const auto result = parseResult(out.str());
    EXPECT_FLOAT_EQ(engine.prefs().getFloat(profile::kNakit), std::stof(result.at("earnings")));
    EXPECT_FALSE(engine.prefs().hasKey(profile::kHatSec));
}

}  // namespace
}  // namespace cb
