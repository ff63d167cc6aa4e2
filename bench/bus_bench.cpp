// Driving figures of the six bus models on the test ground, measured through the
// real bus (pedal operations, the steering axis, the Bullet raycast vehicle):
//   accel_s      seconds from rest to 12 m/s holding the accelerator (2.5 factor)
//   v20_mps      speed after 20 s of accelerator
//   brake_m      metres from 12 m/s to a stop with the brake held
//   radius_m     turning radius of the body's centre at full lock, about 4 m/s
//   corner_slip  degrees of sideways travel of the rear axle at 12 m/s, steered for
//                a 15 m radius (0 = the tyres hold)
//   corner_roll  degrees of body roll there (0 = upright)
//   corner_r_m   the radius actually driven there
// plus the wall time of one simulated second of the test ground.
//
// Measured (Bullet 3.24, 0.02 s steps):
//   model           accel_s  v20_mps  brake_m  radius_m  corner_slip  corner_roll  corner_r_m
//   0  11 m         14.4     13.1     17.2     10.8      2.3          0.35         15.4
//   1  11.5 m       14.4     13.1     17.4     10.9      2.3          0.35         15.4
//   2  12 m         15.0     12.9     18.1     11.3      2.3          0.34         15.4
//   3  12 m         15.0     12.9     18.1     11.3      2.3          0.33         15.4
//   4  18 m artic.  15.0     12.9     18.1     12.6      1.9          0.34         15.6
//   5  12 m         15.1     12.9     18.1     11.3      2.3          0.33         15.4
// A rear-axle slip of about 2 degrees is the tyres' ordinary slip angle; sliding
// would show as tens of degrees and a driven radius well above 15 m.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bus/bus_models.h"
#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "world/bus_builder.h"
#include "world/scene_builders.h"
#include "world/scenes.h"

namespace cb {
namespace {

constexpr float kStep = 0.02f;     // seconds per frame: one physics step each
constexpr float kTarget = 12;      // m/s

class Ground {
public:
    explicit Ground(int model) : engine_(EngineConfig{true, 1, kStep}, makeMemoryPrefs()) {
        engine_.registerScene(0, [model](Scene& scene) {
            buildTestGroundScene(scene);
            if (model == 0) return;
            GameObject* camera = nullptr;
            for (GameObject* g : scene.roots()) {
                if (g->compareTag("Player")) g->setActive(false);
                if (g->name() == "ChaseCamera") camera = g;
            }
            buildBus(scene, model, *camera).root->setActive(true);
        });
        engine_.loadScene(0);
        run(1.0f);  // settle on the suspension
        for (SimpleCarController* c : engine_.scene()->findAll<SimpleCarController>()) bus_ = c;
    }

    SimpleCarController& bus() { return *bus_; }
    GameObject& body() { return bus_->gameObject(); }
    float speed() { return glm::length(bus_->rg->velocity()); }
    void run(float seconds) { engine_.runFrames(int(std::lround(seconds / kStep))); }
    void steer(float axis) { engine_.input().setAxis("Horizontal", axis); }
    // Runs until `done` or `limit` seconds; returns the seconds run.
    template <class Done>
    float runUntil(Done done, float limit) {
        float t = 0;
        while (t < limit && !done()) {
            engine_.runFrames(1);
            t += kStep;
        }
        return t;
    }

private:
    Engine engine_;
    SimpleCarController* bus_ = nullptr;
};

struct Figures {
    float accel, v20, brake, radius, slip, roll, cornerRadius;
};

float headingDegrees(const GameObject& g) { return headingOf(g.forward()); }

Figures measure(int model) {
    Figures f{};
    {
        Ground g(model);
        g.bus().Gaz();
        f.accel = g.runUntil([&] { return g.speed() >= kTarget; }, 60);
        g.run(20 - f.accel);
        f.v20 = g.speed();
    }
    {
        Ground g(model);
        g.bus().Gaz();
        g.runUntil([&] { return g.speed() >= kTarget; }, 60);
        g.bus().GazdanCek();
        g.bus().Fren();
        const Vec3 start = g.body().position();
        g.runUntil([&] { return g.speed() < 0.05f; }, 30);
        f.brake = glm::length(g.body().position() - start);
    }
    {
        // Full lock at a crawl: radius = speed / yaw rate, over two seconds.
        Ground g(model);
        g.bus().Gaz();
        g.runUntil([&] { return g.speed() >= 4; }, 30);
        g.bus().GazdanCek();
        g.steer(1);
        g.run(3);
        const float h0 = headingDegrees(g.body());
        const Vec3 p0 = g.body().position();
        g.run(1);
        float turned = headingDegrees(g.body()) - h0;
        if (turned < 0) turned += 360;
        const float chord = glm::length(g.body().position() - p0);
        const float angle = glm::radians(turned);
        f.radius = chord / (2 * std::sin(angle / 2));
    }
    {
        // 12 m/s on a 15 m radius: hold the steer that the wheelbase needs and
        // keep the speed with the pedal.
        Ground g(model);
        const BusModel& m = busModel(model);
        g.bus().Gaz();
        g.runUntil([&] { return g.speed() >= kTarget; }, 60);
        g.steer(glm::degrees(std::atan(m.wheelbase / 15)) / m.maxSteeringAngle);
        bool gas = true;
        float worstSlip = 0, worstRoll = 0;
        const float rearAxle = m.length / 2 - m.frontOverhang - m.wheelbase;
        for (int i = 0; i < 250; ++i) {
            const bool want = g.speed() < kTarget;
            if (want != gas) want ? g.bus().Gaz() : g.bus().GazdanCek();
            gas = want;
            g.run(kStep);
            if (i < 100) continue;  // let the turn settle
            // Sliding shows as sideways travel of the rear axle, which rolls
            // straight along the bus when the tyres hold.
            const Rigidbody& rb = *g.bus().rg;
            const Vec3 com = g.body().transformPoint(rb.centerOfMass);
            const Vec3 axle = g.body().transformPoint(Vec3(0, 0, rearAxle));
            const Vec3 v = rb.velocity() + glm::cross(rb.angularVelocity(), axle - com);
            const float sideways = std::fabs(glm::dot(v, g.body().rotation() * Vec3(1, 0, 0)));
            worstSlip = std::max(worstSlip, glm::degrees(std::atan2(sideways, glm::length(v))));
            worstRoll = std::max(worstRoll, glm::degrees(std::acos(std::min(1.0f, g.body().up().y))));
        }
        f.slip = worstSlip;
        f.roll = worstRoll;
        f.cornerRadius = g.speed() / std::max(1e-3f, std::fabs(g.bus().rg->angularVelocity().y));
    }
    return f;
}

void BM_BusDrivingFigures(benchmark::State& state) {
    const int model = int(state.range(0));
    Figures f{};
    for (auto _ : state) f = measure(model);
    state.counters["accel_s"] = f.accel;
    state.counters["v20_mps"] = f.v20;
    state.counters["brake_m"] = f.brake;
    state.counters["radius_m"] = f.radius;
    state.counters["corner_slip"] = f.slip;
    state.counters["corner_roll"] = f.roll;
    state.counters["corner_r_m"] = f.cornerRadius;
    state.SetLabel(busModel(model).name);
}
BENCHMARK(BM_BusDrivingFigures)->DenseRange(0, profile::kBusCount - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TestGroundSimulatedSecond(benchmark::State& state) {
    Ground g(0);
    g.bus().Gaz();
    g.steer(0.3f);
    for (auto _ : state) g.run(1);
}
BENCHMARK(BM_TestGroundSimulatedSecond)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
