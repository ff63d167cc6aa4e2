// The city's cost: generating its layout, building the whole driving scene from
// it (city, six buses, templates, traffic pool), and the resident memory of a
// loaded driving scene after a few seconds of a trip.
//   GenerateCity          wall time of one generation (roads, furniture, traffic)
//   ReadCachedCity        wall time of reading the city kept from an earlier run
//                         (the road network with it); file_kb: the file's size
//   BuildDrivingScene/1   wall time of one load of the driving scene (layout cached),
//                         the last one torn down first; /0 as the headless autopilot
//                         builds it, without what only drawing needs
//   DrivingSceneResident  rss_mb / peak_mb: resident and peak memory with the scene loaded
//   DrivingSecond         wall time of one simulated second of a trip at the station,
//                         traffic placed around the bus (60 frames)
// Generation plus the scene build is the time a first load of the driving scene takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/proc_status.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/core/scene.h"
#include "profile/profile_keys.h"
#include "trip/route_data.h"
#include "world/city_layout.h"
#include "world/city_layout_cache.h"
#include "world/city_routes.h"
#include "world/scenes.h"

namespace cb {
namespace {

void GenerateCity(benchmark::State& state) {
    const std::vector<RouteInput> routes = cityRouteInputs();
    std::vector<std::vector<int>> groups;
    for (const RouteData& r : routeCatalogue()) groups.emplace_back(r.groups.begin(), r.groups.end());
    for (auto _ : state) benchmark::DoNotOptimize(generateCity(routes, groups).buildings.size());
    state.SetLabel("one core");
}
BENCHMARK(GenerateCity)->Unit(benchmark::kMillisecond);

void ReadCachedCity(benchmark::State& state) {
    const std::vector<RouteInput> routes = cityRouteInputs();
    std::vector<std::vector<int>> groups;
    for (const RouteData& r : routeCatalogue()) groups.emplace_back(r.groups.begin(), r.groups.end());
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("citybus-bench-city-" + std::to_string(getpid()) + ".cache")).string();
    const uint64_t key = cityInputsKey(routes, groups, "bench");
    loadOrGenerateCity(file, key, routes, groups);
    for (auto _ : state) {
        CityLayout city;
        if (!readCachedCity(file, key, city)) state.SkipWithError("the city file was not read back");
        benchmark::DoNotOptimize(city.buildings.size());
    }
    state.counters["file_kb"] = double(std::filesystem::file_size(file)) / 1024;
    std::filesystem::remove(file);
}
BENCHMARK(ReadCachedCity)->Unit(benchmark::kMillisecond);

void prepareTrip(Engine& engine, int bus, std::string_view route) {
    registerGameScenes(engine);
    engine.prefs().setInt(profile::kOtobusSec, bus);
    engine.prefs().setString(profile::kHatSec, route);
}

void BuildDrivingScene(benchmark::State& state) {
    EngineConfig config;
    config.drawn = state.range(0) != 0;
    Engine engine(config, makeMemoryPrefs());
    prepareTrip(engine, 4, "h106");
    cityLayout();  // generated once per run, measured above
    for (auto _ : state) {
        engine.loadScene(kSceneDriving);
        benchmark::DoNotOptimize(engine.scene()->objectCount());
    }
    state.counters["objects"] = double(engine.scene()->objectCount());
    state.SetLabel(config.drawn ? "drawn" : "headless autopilot");
}
BENCHMARK(BuildDrivingScene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void DrivingSceneResident(benchmark::State& state) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    prepareTrip(engine, 4, "h106");
    for (auto _ : state) {
        engine.loadScene(kSceneDriving);
        engine.runFrames(300);  // five seconds: the route laid out, traffic placed
    }
    state.counters["rss_mb"] = statusMegabytes("VmRSS");
    state.counters["peak_mb"] = statusMegabytes("VmHWM");
}
BENCHMARK(DrivingSceneResident)->Unit(benchmark::kMillisecond)->Iterations(1);

void DrivingSecond(benchmark::State& state) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    prepareTrip(engine, 4, "h201");
    engine.loadScene(kSceneDriving);
    engine.runFrames(600);  // ten seconds: the pool mostly on the road
    for (auto _ : state) engine.runFrames(60);
}
BENCHMARK(DrivingSecond)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cb
BENCHMARK_MAIN();
