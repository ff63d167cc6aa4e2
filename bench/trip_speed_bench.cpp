// Whole careful trips by the autopilot, headless with traffic, through the real
// scenes from the bootstrap to the trip end and back to the menu.
//   CarefulTrip/<route>  speedup = game seconds per wall second (target 1000),
//                        peak_mb = peak resident memory of the trip (target < 200),
//                        plus the trip's own counters
//   Soak                 repeated trips on one engine for two hours of game time:
//                        resident memory after the first, second and last trip,
//                        object count after the first and the last, and pool
//                        faults seen (a car both on the road and in the pool, or
//                        off the road and not in it)
//   SoakTrips/2000       the same for 2,000 trips (about 400 hours of game time,
//                        half an hour of wall time), with the first and last
//                        trip's game time and the drift between the mean trip
//                        of the first and of the last tenth
// Run: build/bench/bench_trip_speed_bench [--benchmark_filter=CarefulTrip|Soak$]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/options.h"
#include "bench/proc_status.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/core/scene.h"
#include "traffic/arac_hareket.h"
#include "traffic/trafik_ayar.h"
#include "world/scenes.h"

namespace cb {
namespace {

// As the headless autopilot runs: nothing draws its scenes.
EngineConfig undrawnTrips() {
    EngineConfig config;
    config.drawn = false;
    return config;
}

struct RouteRun {
    int route;
    int bus;
};

// Every route with the bus the end-to-end tests give it.
constexpr RouteRun kRoutes[] = {{105, 0}, {106, 1}, {135, 2}, {145, 3}, {153, 4}, {201, 5},
                                {252, 0}, {254, 1}, {452, 2}, {464, 3}, {602, 4}};

Options tripOptions(int route, int bus) {
    Options options;
    options.autopilot = options.headless = options.fast = options.ownBus = true;
    options.route = route;
    options.bus = bus;
    return options;
}

void CarefulTrip(benchmark::State& state) {
    const RouteRun run = kRoutes[state.range(0)];
    TripSummary trip;
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        Engine engine(undrawnTrips(), makeMemoryPrefs());
        registerGameScenes(engine);
        std::ostringstream out;
        trip = runAutopilotTrip(engine, tripOptions(run.route, run.bus), out);
        peak = statusMegabytes("VmHWM");
        state.SetIterationTime(trip.wallSeconds);
    }
    state.SetLabel("route " + std::to_string(run.route) + " bus " + std::to_string(run.bus) +
                   (trip.status == 0 ? "" : " not completed: " + trip.failure));
    state.counters["game_s"] = trip.gameSeconds;
    state.counters["speedup"] = trip.wallSeconds > 0 ? trip.gameSeconds / trip.wallSeconds : 0;
    state.counters["peak_mb"] = peak;
    state.counters["carried"] = trip.carried;
    state.counters["red"] = trip.red;
    state.counters["accidents"] = trip.accidents;
}
BENCHMARK(CarefulTrip)->DenseRange(0, std::size(kRoutes) - 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Pool faults in the live scene: every car is either on the road or listed.
int poolFaults(Engine& engine) {
    Scene& scene = *engine.scene();
    const TrafikAyar* settings = scene.findFirst<TrafikAyar>();
    if (!settings) return 0;
    int faults = 0;
    for (Component* c : scene.components())
        if (auto* car = dynamic_cast<AracHareket*>(c)) {
            const bool onRoad = car->gameObject().activeInHierarchy();
            if (onRoad == settings->poolHolds(car->gameObject())) ++faults;
        }
    return faults;
}

// Repeated trips of route 254 on one engine, its clock running on across them,
// until `done(trips, gameSeconds)`.
void soak(benchmark::State& state, const std::function<bool(int, double)>& done) {
    for (auto _ : state) {
        Engine engine(undrawnTrips(), makeMemoryPrefs());
        registerGameScenes(engine);
        // The first trip also warms the allocator's caches: compare the second with the last.
        double gameSeconds = 0, rssFirst = 0, rssSecond = 0, rssLast = 0;
        std::vector<double> tripSeconds;
        size_t objectsFirst = 0, objectsLast = 0, objectsNow = 0;
        int trips = 0, faults = 0, failed = 0;
        std::string lastFailure;
        const TripObserver observe = [&](Engine& e) {
            faults += poolFaults(e);
            objectsNow = e.scene()->objectCount();
        };
        while (!done(trips, gameSeconds)) {
            std::ostringstream out;
            const TripSummary trip = runAutopilotTrip(engine, tripOptions(254, 1), out, observe);
            failed += trip.status != 0;
            if (trip.status != 0) lastFailure = trip.failure;
            if (failed > 3) break;  // a route that cannot be driven says nothing about a soak
            gameSeconds += trip.gameSeconds;
            tripSeconds.push_back(trip.gameSeconds);
            (trips == 0 ? rssFirst : trips == 1 ? rssSecond : rssLast) = statusMegabytes("VmRSS");
            (trips == 0 ? objectsFirst : objectsLast) = objectsNow;
            ++trips;
        }
        state.counters["trips"] = trips;
        state.counters["failed_trips"] = failed;
        state.counters["game_s"] = gameSeconds;
        state.counters["clock_h"] = engine.clock().time / 3600;
        if (!tripSeconds.empty()) {
            state.counters["trip_s_first"] = tripSeconds.front();
            state.counters["trip_s_last"] = tripSeconds.back();
            // Traffic makes single trips differ by several per cent: flatness compares
            // the mean of the first tenth of the trips with that of the last tenth.
            const auto block = std::max<std::ptrdiff_t>(1, std::ssize(tripSeconds) / 10);
            const double first = std::accumulate(tripSeconds.begin(), tripSeconds.begin() + block, 0.0) / double(block);
            const double last = std::accumulate(tripSeconds.end() - block, tripSeconds.end(), 0.0) / double(block);
            state.counters["trip_s_first_tenth"] = first;
            state.counters["trip_s_last_tenth"] = last;
            state.counters["drift_pct"] = 100 * (last / first - 1);
        }
        state.counters["rss_first_mb"] = rssFirst;
        state.counters["rss_second_mb"] = rssSecond;
        state.counters["rss_last_mb"] = rssLast;
        state.counters["objects_first"] = double(objectsFirst);
        state.counters["objects_last"] = double(objectsLast);
        state.counters["pool_faults"] = faults;
        if (!lastFailure.empty()) state.SetLabel("last failure: " + lastFailure);
    }
}

void Soak(benchmark::State& state) {
    constexpr double kSoakGameSeconds = 2 * 3600;
    soak(state, [&](int, double gameSeconds) { return gameSeconds >= kSoakGameSeconds; });
}
BENCHMARK(Soak)->Iterations(1)->Unit(benchmark::kSecond);

// Thousands of trips take the clock past where a 32-bit one stopped (about 606
// trips of this route); CITYBUS_SOAK_TRIPS=N runs fewer.
void SoakTrips(benchmark::State& state) {
    const char* env = std::getenv("CITYBUS_SOAK_TRIPS");
    const int wanted = env ? std::atoi(env) : int(state.range(0));
    soak(state, [&](int trips, double) { return trips >= wanted; });
}
BENCHMARK(SoakTrips)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
