// The autopilot: plays one whole trip through the real scenes using only what a
// player has — the menu's lists and buttons, the "Horizontal" steering axis, the
// pedals, the gear, door and indicator buttons and the finish-trip button — and
// reports progress and a one-line summary that scripts can read.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace cb {

class Engine;
struct Options;

struct TripSummary {
    int status = 1;  // the process exit status: 0 completed and paid, 1 not, 2 refused, 3 handed over
    float carried = 0, red = 0, accidents = 0;  // passengers and counted violations
    float earnings = 0, cash = 0;               // cash units
    float gameSeconds = 0;
    double wallSeconds = 0;
    std::string failure;  // why the trip was not completed; empty when it was
};

// Called about once per game second while the trip is driven (benchmarks and
// soak checks look at the live scene through it).
using TripObserver = std::function<void(Engine&)>;

// Runs one frame of the game; false when a person has taken the controls, and the
// trip then returns at once with kTripHandedOver. Without one, each frame is 1/60 s
// of game time, kept to real time unless --fast.
using FrameDriver = std::function<bool(Engine&)>;
inline constexpr int kTripHandedOver = 3;

// Runs the trip, printing progress and the summary to `out`. Whatever way it
// ends, the pedals are let go through their buttons and the wheel is centred.
TripSummary runAutopilotTrip(Engine& engine, const Options& options, std::ostream& out,
                             const TripObserver& observer = {}, const FrameDriver& driver = {});
// The same, returning the process exit status.
int runAutopilot(Engine& engine, const Options& options, std::ostream& out);

}  // namespace cb
