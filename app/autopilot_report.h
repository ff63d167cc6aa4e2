// What the autopilot prints about a trip: the progress line at each stop (on a
// terminal, a bar redrawn in place) and the summary of a completed trip, ending
// with the one `result ...` line scripts read.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace cb {

class OyunKurulum;
struct Options;
struct TripSummary;

// The trip's money counters as counts of events.
struct TripCounts {
    float carried = 0, red = 0, accidents = 0;
};

TripCounts countsOf(const OyunKurulum& trip);

// Where a trip stands: at stop `stop` of `stops` with `aboard` passengers,
// `seconds` of game time after it began.
struct TripProgress {
    size_t stop = 0, stops = 0, aboard = 0;
    float seconds = 0;
};

// One progress line, with the trip's counters when `trip` is set. On a terminal
// (`tty`) the line is redrawn in place and ended only when `final`.
void printProgress(std::ostream& out, const TripProgress& progress, const OyunKurulum* trip, bool tty, bool final);

// The summary of a completed trip; `cashBefore` is the balance before it.
void printSummary(std::ostream& out, const Options& options, const TripSummary& trip, float cashBefore);

}  // namespace cb
