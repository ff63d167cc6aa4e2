// Physics steps, reported as mean / median / spread over five repetitions:
//   BusyStreet    a bus on its wheels driving, 60 kinematic traffic cars moved by
//                 their transforms, each casting one 5 m sensor ray and carrying an
//                 overlap trigger, and 200 static trigger volumes (stops, red-light
//                 boxes); one step including the cars' moves and rays.
//   DrivingScene  the world step of the real driving scene (the whole city's static
//                 colliders, triggers and the parked car pool).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "world/scenes.h"

namespace cb {
namespace {

constexpr int kCars = 60;
constexpr int kTriggers = 200;
constexpr float kLoopRadius = 150;  // metres
constexpr float kCarSpeed = 10;     // m/s
constexpr float kStep = 0.02f;

void box(GameObject& g, Vec3 size, bool trigger) {
    auto& b = g.addComponent<BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
}

void buildBus(Scene& scene) {
    GameObject& root = scene.createObject("Player");
    root.setPosition(Vec3(0, 0.7f, -kLoopRadius));
    root.setEulerAngles(Vec3(0, 90, 0));
    auto& rb = root.addComponent<Rigidbody>();
    rb.mass = 12000;
    GameObject& shell = scene.createObject("Shell", &root);
    shell.setLocalPosition(Vec3(0, 1.6f, 0));
    box(shell, Vec3(2.5f, 2.6f, 11), false);
    for (Vec3 corner : {Vec3(-1.1f, 0, 3.5f), Vec3(1.1f, 0, 3.5f), Vec3(-1.1f, 0, -3.5f), Vec3(1.1f, 0, -3.5f)}) {
        GameObject& w = scene.createObject("Wheel", &root);
        w.setLocalPosition(corner);
        auto& wheel = w.addComponent<WheelCollider>();
        wheel.motorTorque = 1500;
    }
}

Vec3 onLoop(float angle, float radius) { return Vec3(std::sin(angle) * radius, 0.8f, std::cos(angle) * radius); }

void buildStreet(Scene& scene) {
    buildBus(scene);
    for (int i = 0; i < kCars; ++i) {
        GameObject& car = scene.createObject("Arac");
        car.setPosition(onLoop(2 * std::numbers::pi_v<float> * float(i) / kCars, kLoopRadius + 4));
        car.addComponent<Rigidbody>().isKinematic = true;
        box(car, Vec3(1.8f, 1.5f, 4.2f), false);
        GameObject& overlap = scene.createObject("Overlap", &car);
        box(overlap, Vec3(1.8f, 1.5f, 4.2f), true);
        GameObject& sensor = scene.createObject("Sensor", &car);
        sensor.setLocalPosition(Vec3(0, 0, 2.2f));
        sensor.setLayer(kLayerIgnoreRaycast);
    }
    for (int i = 0; i < kTriggers; ++i) {
        GameObject& t = scene.createObject("Durak");
        const float angle = 2 * std::numbers::pi_v<float> * float(i) / kTriggers;
        t.setPosition(onLoop(angle, kLoopRadius + ((i % 2) ? 4.0f : 0.0f)));
        box(t, Vec3(6, 3, 2), true);
    }
}

void BM_PhysicsStepBusyStreet(benchmark::State& state) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.registerScene(0, buildStreet);
    engine.loadScene(0);
    Scene& scene = *engine.scene();
    std::vector<GameObject*> cars;
    for (GameObject* g : scene.roots())
        if (g->name() == "Arac") cars.push_back(g);
    PhysicsWorld& world = scene.physics();
    world.step(kStep);  // build everything once
    float t = 0;
    int hits = 0;
    for (auto _ : state) {
        t += kStep;
        for (size_t i = 0; i < cars.size(); ++i) {
            const float angle = 2 * std::numbers::pi_v<float> * float(i) / kCars + t * kCarSpeed / kLoopRadius;
            cars[i]->setPositionAndRotation(onLoop(angle, kLoopRadius + 4), fromEuler(Vec3(0, angle / 0.0174533f + 90, 0)));
            GameObject* sensor = cars[i]->child(1);
            RaycastHit hit;
            hits += world.raycast(sensor->position(), sensor->forward(), 5, hit);
        }
        world.step(kStep);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PhysicsStepBusyStreet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole driving scene as built for a trip (city statics, triggers, the pool),
// frames of game logic run between the timed world steps.
void BM_PhysicsStepDrivingScene(benchmark::State& state) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    registerGameScenes(engine);
    engine.loadScene(kSceneDriving);
    engine.runFrames(60);
    PhysicsWorld& world = engine.scene()->physics();
    for (auto _ : state) world.step(kStep);
}
BENCHMARK(BM_PhysicsStepDrivingScene)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
