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
#include <vector>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The executable running headless on a profile folder, its stdout and stderr
// read through one pipe.
class Game {
public:
    Game(const std::string& profileDir, const std::string& args) {
        std::vector<std::string> words = {CITYBUS_BINARY, "--headless", "--autopilot", "--fast", "--profile-dir",
                                          profileDir};
        std::istringstream in(args);
        for (std::string w; in >> w;) words.push_back(w);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        pipe_ = fdopen(out[0], "r");
    }
    ~Game() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (pipe_) fclose(pipe_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The next line of output; empty at the end.
    std::string line() {
        std::array<char, 4096> buffer{};
        if (!pipe_ || !fgets(buffer.data(), int(buffer.size()), pipe_)) return {};
        output_ += buffer.data();
        return buffer.data();
    }
    void killNow() { kill(pid_, SIGKILL); }
    // Reads to the end and waits for the process.
    TripRun finish() {
        while (!line().empty()) {
        }
        TripRun run;
        int raw = 0;
        waitpid(pid_, &raw, 0);
        pid_ = -1;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.output = output_;
        run.result = parseResult(output_);
        return run;
    }

private:
    pid_t pid_ = -1;
    FILE* pipe_ = nullptr;
    std::string output_;
};

// A fresh profile folder named after the running test.
std::string freshProfile() {
    // The process id keeps two test runs on one machine (two checkouts, say) out
    // of each other's profiles: the second game would find the first one's lock.
    const std::string dir = testing::TempDir() + "autopilot_" + std::to_string(getpid()) + "_" +
                            testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the executable with a fresh profile of its own.
TripRun autopilot(const std::string& args) { return Game(freshProfile(), args).finish(); }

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

// A game owns its profile: of two started together on one folder one drives and
// is paid, the other says the profile is taken and stops at once.
TEST(OneProfile, ASecondGameOnTheSameFolderIsRefused) {
    const std::string dir = freshProfile();
    Game a(dir, "--own-bus --route 464 --bus 0");
    Game b(dir, "--own-bus --route 464 --bus 0");
    const TripRun runs[] = {a.finish(), b.finish()};
    const int paid = runs[0].status == 0 ? 0 : 1;
    const TripRun& refused = runs[1 - paid];
    ASSERT_EQ(runs[paid].status, 0) << runs[paid].output;
    EXPECT_EQ(runs[paid].number("cash"), runs[paid].number("earnings"));
    EXPECT_GT(runs[paid].number("earnings"), 0);
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find("citybus: another game is already running on the profile in " + dir),
              std::string::npos)
        << refused.output;
    EXPECT_TRUE(refused.result.empty());
}

TEST(OneProfile, AGameKilledMidTripDoesNotBlockTheNextStart) {
    const std::string dir = freshProfile();
    {
        Game killed(dir, "--own-bus --route 464 --bus 0");
        // The first progress line comes from the trip: the lock is held by then.
        for (std::string l = killed.line(); !l.empty() && !l.starts_with("stop "); l = killed.line()) {
        }
        killed.killNow();
        EXPECT_EQ(killed.finish().status, -1) << "not killed";
    }
    const TripRun next = Game(dir, "--route 464 --bus 0").finish();
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_GT(next.number("earnings"), 0);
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
