// The watchable autopilot: the autopilot's trip played in the game's window, with
// the renderer, the UI, sound and the chase camera, for a person to watch. Any
// key, click, touch or gamepad button hands the controls back: the autopilot
// lets go at once and the window game goes on from where it was, and the event
// that did it never reaches the game. Depends on the autopilot's frame driver
// and the window's two-half frame.
#pragma once

#include <iosfwd>

#include "app/autopilot.h"

namespace cb {

class WindowedGame;

struct DemoOutcome {
    TripSummary trip;  // trip.status is kTripHandedOver when a person took over
    bool windowOpen = true;  // false when the window was closed during the demo
};

// Plays the trip at real time; with --fast each frame is 1/60 s of game time and
// frames do not wait for the display. Progress and the summary go to `out`.
DemoOutcome runAutopilotDemo(WindowedGame& game, const Options& options, std::ostream& out,
                             const TripObserver& observer = {});

}  // namespace cb
