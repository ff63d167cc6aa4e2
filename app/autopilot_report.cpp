/*
 * Writes the autopilot's trip figures as text to the caller's stream; countsOf turns money totals
 * into the event counts printProgress shows, while printSummary takes its figures ready-made.
 */
#include "app/autopilot_report.h"

#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "app/autopilot.h"
#include "app/options.h"
#include "platform/core/number_text.h"
#include "trip/oyun_kurulum.h"

namespace cb {

// Divides each money total by the amount for one event, without rounding: a TasinanYolcu of 60
// gives 3 carried, 50 gives 2.5.
TripCounts countsOf(const OyunKurulum& trip) {
    constexpr float kFare = 20, kRedLightPenalty = 10, kAccidentPenalty = 25;  // cash units per event
    return {trip.TasinanYolcu / kFare, trip.Isikihlal / kRedLightPenalty, trip.kaza / kAccidentPenalty};
}

void printProgress(std::ostream& out, const TripProgress& progress, const OyunKurulum* trip, bool tty, bool final) {
    // A local stream keeps std::fixed and the precision from sticking to the caller's `out`.
    std::ostringstream line;
    line << "stop " << progress.stop << "/" << progress.stops << "  aboard " << progress.aboard;
    if (trip) {
        const TripCounts counts = countsOf(*trip);
        line << "  pay " << numberText(trip->TasinanYolcu) << "  red " << numberText(counts.red) << "  accidents "
             << numberText(counts.accidents);
    }
    line << "  t " << std::fixed << std::setprecision(0) << progress.seconds << " s";
    if (tty) {
        // Multiplying first keeps the integer division useful: stop 3 of 8 fills 24 * 3 / 8 = 9
        // cells. `stop` must not exceed `stops`, or the unsigned `width - done` wraps round.
        const size_t width = 24, done = progress.stops == 0 ? 0 : width * progress.stop / progress.stops;
        // The trailing spaces wipe up to three characters left by a longer previous line.
        out << "\r[" << std::string(done, '#') << std::string(width - done, '.') << "] " << line.str() << "   ";
        if (final) out << "\n";
    } else {
        out << line.str() << "\n";
    }
    // A redrawn line has no newline, so without this it could sit in the buffer.
    out.flush();
}

void printSummary(std::ostream& out, const Options& options, const TripSummary& t, float cashBefore) {
    out << "trip complete: route " << options.route << ", bus " << options.bus << "\n"
        << "  passengers carried " << numberText(t.carried) << ", red lights " << numberText(t.red) << ", accidents "
        << numberText(t.accidents) << "\n"
        << "  earnings " << numberText(t.earnings) << ", cash " << numberText(cashBefore) << " -> "
        << numberText(t.cash) << "\n";
    std::ostringstream result;
    result << "result route=" << options.route << " bus=" << options.bus << " carried=" << numberText(t.carried)
           << " red=" << numberText(t.red) << " accidents=" << numberText(t.accidents)
           << " earnings=" << numberText(t.earnings) << " cash=" << numberText(t.cash) << std::fixed
           << std::setprecision(1) << " game_s=" << t.gameSeconds << " wall_s=" << t.wallSeconds;
    out << result.str() << "\n";
}

}  // namespace cb
