// Menu scene loads, headless: building the main menu and the garage, bringing them
// live and running the first frame (their on-start steps).
//   main menu scene load: under 5 ms
//   garage scene load: under 5 ms
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ads/ads_simulated.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "world/scenes.h"

namespace cb {
namespace {

void sceneLoad(benchmark::State& state, int sceneIndex) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.setAds(std::make_shared<SimulatedAds>());
    registerGameScenes(engine);
    for (auto _ : state) {
        engine.loadScene(sceneIndex);
        engine.runFrames(1);
    }
}

void BM_MainMenuLoad(benchmark::State& state) { sceneLoad(state, kSceneMainMenu); }
void BM_GarageLoad(benchmark::State& state) { sceneLoad(state, kSceneGarage); }

BENCHMARK(BM_MainMenuLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
