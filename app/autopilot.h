// The autopilot: plays one whole trip through the real scenes using only what a
// player has — the menu's lists and buttons, the "Horizontal" steering axis, the
// pedals, the gear, door and indicator buttons and the finish-trip button — and
// reports progress and a one-line summary that scripts can read.
#pragma once

#include <iosfwd>

namespace cb {

class Engine;
struct Options;

// Runs the trip headless; returns the process exit status (0: completed and paid).
int runAutopilot(Engine& engine, const Options& options, std::ostream& out);

}  // namespace cb
