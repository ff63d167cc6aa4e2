// The trip's counters as the bus raises them: the fares of the passengers it lets
// off and the penalties for red lights run and accidents, in cash units.
//
// The bus sits below the trip, so it knows the trip only through this interface:
// the trip setup (OyunKurulum) implements it and tells the bus, once at start-up,
// how to find the running trip. Outside a trip (the test ground) there is none,
// and the bus counts nothing.
#pragma once

namespace cb {

enum class TripCounter { fares, redLights, accidents };

class TripCounters {
public:
    // Adds `amount` (cash units) to the counter and returns its new total.
    virtual float raise(TripCounter counter, float amount) = 0;

    // The running trip, or null when there is none.
    static TripCounters* running() { return finder_ ? finder_() : nullptr; }
    // How the trip folder finds its running trip; set once, before any frame runs.
    static void setFinder(TripCounters* (*finder)()) { finder_ = finder; }

protected:
    ~TripCounters() = default;

private:
    static inline TripCounters* (*finder_)() = nullptr;
};

}  // namespace cb
