// Command-line options of the citybus executable.
//
// parseOptions never exits: a bad flag or value comes back as `error` (one line),
// and main prints it and exits with status 2. Flags of run modes that later builds
// add (autopilot, world check, screenshots) are parsed and validated here already,
// so that every mode shares one parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cb {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string script;      // --script FILE
    std::string profileDir;  // --profile-dir DIR; empty: the default data folder
    uint64_t seed = 1;       // --seed N

    // Autopilot demo.
    bool autopilot = false;
    int route = 105;         // --route N: one of the eleven route numbers
    int bus = 0;             // --bus N: bus index 0 to 5
    std::string weather = "clear";  // clear | rain
    std::string timeOfDay = "day";  // day | night
    bool fast = false;
    bool reckless = false;
    bool ownBus = false;

    // City check.
    bool checkWorld = false;
    std::string mapFile;  // --map FILE.png

    // Window screenshots.
    std::string screenshot;  // --screenshot FILE
    std::optional<int> frames;  // --frames N

    std::string error;  // set when the command line is bad
};

Options parseOptions(const std::vector<std::string>& args);
Options parseOptions(int argc, char** argv);
std::string usageText();

// The eleven route numbers the game knows.
inline constexpr int kRouteNumbers[] = {105, 106, 135, 145, 153, 201, 252, 254, 452, 464, 602};

}  // namespace cb
