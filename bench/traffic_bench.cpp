// Rush-hour traffic: 200 traffic cars from the car templates on one closed path
// (a circle 2.5 km round), driving and sensing, with a red-light box across the
// lane switched on and off every 12 s so that a queue forms and clears. Times one
// physics step: the cars' and sensors' step hooks alone, and those plus the
// physics world's step (kinematic bodies, triggers, contacts).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "traffic/arac_hareket.h"
#include "traffic/rota_olusturucu.h"
#include "traffic/trafik_ayar.h"
#include "world/traffic_builder.h"

namespace cb {
namespace {

constexpr int kCars = 200;
constexpr int kWaypoints = 250;
constexpr float kRadius = 400;           // metres
constexpr int kLightSteps = 600;         // physics steps per light phase (12 s)
constexpr int kWarmUpFrames = 100;

Vec3 onCircle(float turn) {
    const float a = 2 * std::numbers::pi_v<float> * turn;
    return {kRadius * std::sin(a), 0, kRadius * std::cos(a)};
}

struct RushHour {
    Engine engine{EngineConfig{}, makeMemoryPrefs()};
    GameObject* redBox = nullptr;
    long steps = 0;

    RushHour() {
        engine.registerScene(0, [this](Scene& s) { build(s); });
        engine.loadScene(0);
        for (int i = 0; i < kWarmUpFrames; ++i) engine.frame(GameClock::kFixedStep);
        engine.clock().deltaTime = GameClock::kFixedStep;
    }

    void build(Scene& s) {
        SimpleCarController::player = nullptr;  // no bus: nothing is ever far enough to return
        std::vector<Vec3> points;
        for (int i = 0; i < kWaypoints; ++i) points.push_back(onCircle(float(i) / kWaypoints));
        RotaOlusturucu& path = buildTrafficPath(s, points);
        TrafikAyar& pool = buildTrafficSettings(s, kCars);
        for (int i = 0; i < kCars; ++i) {
            // As a spawner places them, evenly round the loop, but already facing along
            // it so that no car starts blind to the one ahead.
            const int waypoint = i * kWaypoints / kCars;
            const Vec3 at = points[size_t(waypoint)], next = points[size_t(waypoint + 1) % points.size()];
            GameObject* car = pool.takeCar();
            car->setPositionAndRotation(at, lookRotation(next - at));
            car->setActive(true);
            auto* hareket = car->getComponent<AracHareket>();
            hareket->rotaScp = &path;
            hareket->hedefNumarasi = waypoint;
            hareket->trafikAyarScp = &pool;
        }
        redBox = &s.createObject("KirmiziBox");
        redBox->setTag("Kirmizi");
        redBox->setPosition(onCircle(0.25f) + Vec3(0, 1.5f, 0));
        auto& box = redBox->addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {8, 3, 2};  // across the lane
    }

    void switchLight() {
        if (++steps % kLightSteps == 0) redBox->setActive(!redBox->activeSelf());
    }
};

template <bool withWorld>
void runSteps(benchmark::State& state) {
    RushHour rush;
    Scene& scene = *rush.engine.scene();
    for (auto _ : state) {
        rush.switchLight();
        const auto start = std::chrono::steady_clock::now();
        scene.fixedUpdate();
        if constexpr (withWorld) scene.physics().step(GameClock::kFixedStep);
        const auto end = std::chrono::steady_clock::now();
        if constexpr (!withWorld) scene.physics().step(GameClock::kFixedStep);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    long held = 0;
    for (AracHareket* car : scene.findAll<AracHareket>()) held += !car->gidebilir;
    state.counters["cars"] = double(scene.findAll<AracHareket>().size());
    state.counters["held"] = double(held);
}

void BM_TrafficCarSteps(benchmark::State& state) { runSteps<false>(state); }
void BM_TrafficPhysicsStep(benchmark::State& state) { runSteps<true>(state); }

BENCHMARK(BM_TrafficCarSteps)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5);
BENCHMARK(BM_TrafficPhysicsStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
