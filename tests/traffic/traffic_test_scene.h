// A scene built in place for one traffic test, stepped one physics step per frame,
// with helpers for a stand-in live bus and bare traffic cars.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "traffic/arac_hareket.h"
#include "traffic/trafik_ayar.h"

namespace cb::test {

class TrafficTest : public ::testing::Test {
protected:
    static constexpr int kTestSceneIndex = 900;

    Engine engine{EngineConfig{}, makeMemoryPrefs()};

    // Builds and loads the scene; nothing has started until the first step.
    Scene& load(std::function<void(Scene&)> build) {
        engine.registerScene(kTestSceneIndex, std::move(build));
        engine.loadScene(kTestSceneIndex);
        return *engine.scene();
    }
    // Frames of exactly one physics step each.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(GameClock::kFixedStep);
    }
    // Steps until `gameSeconds` more of game time have passed (the clock runs on across loads).
    void runFor(float gameSeconds) {
        const float end = engine.clock().time + gameSeconds;
        while (engine.clock().time < end) step();
    }
};

// A plain object tagged "Player", published as the live bus.
inline GameObject& makeBus(Scene& scene, Vec3 position) {
    GameObject& bus = scene.createObject("Bus");
    bus.setTag("Player");
    bus.setPosition(position);
    SimpleCarController::player = &bus;
    return bus;
}

// A car with nothing but its behaviour: no body, lamps or sensor.
inline AracHareket& makeBareCar(Scene& scene, TrafikAyar* settings, Vec3 position = Vec3(0)) {
    GameObject& car = scene.createObject("Car");
    car.setTag("Arac");
    car.setPosition(position);
    auto& hareket = car.addComponent<AracHareket>();
    hareket.trafikAyarScp = settings;
    return hareket;
}

inline int timesListed(const TrafikAyar& settings, const GameObject& car) {
    int n = 0;
    for (const Ref<GameObject>& r : settings.HavuzAraclari) n += r.get() == &car;
    return n;
}

}  // namespace cb::test
