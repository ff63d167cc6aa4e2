// A scene built in place for one trip test, stepped one physics step per frame,
// with a stand-in live bus (walking points, seats, a switched-off controller) and
// bare templates for the route catalogue.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "trip/hatlar.h"

namespace cb::test {

class TripTest : public ::testing::Test {
protected:
    static constexpr int kTestSceneIndex = 901;

    Engine engine{EngineConfig{}, makeMemoryPrefs()};

    Scene& load(std::function<void(Scene&)> build = [](Scene&) {}) {
        engine.registerScene(kTestSceneIndex, std::move(build));
        engine.loadScene(kTestSceneIndex);
        return *engine.scene();
    }
    Scene& scene() { return *engine.scene(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(GameClock::kFixedStep);
    }
    // Runs frames until `seconds` more of game time have passed.
    void runFor(float seconds) {
        const float end = engine.clock().time + seconds;
        while (engine.clock().time + 1e-4f < end) step();
    }
};

// The live bus as passengers see it: walking points as its first three children
// (local positions given), seat anchors, seated figure templates. The controller
// is switched off so that only what the test calls on it runs.
struct StandInBus {
    GameObject* root = nullptr;
    SimpleCarController* car = nullptr;
};

inline StandInBus makeStandInBus(Scene& scene, Vec3 position, float yaw = 0, int seats = 4,
                                 std::array<Vec3, 3> walkingPoints = {Vec3(1.5f, 0, 4), Vec3(0.8f, 0.3f, 4),
                                                                      Vec3(0, 0.9f, 3)}) {
    GameObject& bus = scene.createObject("Bus");
    bus.setTag("Player");
    bus.setPosition(position);
    bus.setEulerAngles(Vec3(0, yaw, 0));
    for (size_t i = 0; i < walkingPoints.size(); ++i)
        scene.createObject("WalkPoint" + std::to_string(i), &bus).setLocalPosition(walkingPoints[i]);
    auto& car = bus.addComponent<SimpleCarController>();
    car.setEnabled(false);
    for (int i = 0; i < seats; ++i) {
        GameObject& seat = scene.createObject("Seat" + std::to_string(i), &bus);
        seat.setLocalPosition(Vec3(-0.5f, 1, 2 - float(i)));
        car.koltuklar.push_back(&seat);
    }
    car.oturanyolcuf = &scene.createTemplate("SeatedF");
    car.oturanyolcum = &scene.createTemplate("SeatedM");
    SimpleCarController::player = &bus;
    return {&bus, &car};
}

// Bare catalogue templates: each is an empty object named and tagged for its role.
inline void fitBareTemplates(Scene& scene, Hatlar& hatlar, GameObject& passengerF, GameObject& passengerM) {
    auto tagged = [&scene](const char* name, const char* tag) {
        GameObject& t = scene.createTemplate(name);
        t.setTag(tag);
        return &t;
    };
    hatlar.isaret = tagged("isaret", "Untagged");
    hatlar.durakcollider = tagged("durakcollider", "Durak");
    hatlar.durakindir = tagged("durakindir", "Durakindir");
    hatlar.durakson = tagged("durakson", "Durakson");
    hatlar.finish = tagged("finish", "Untagged");
    hatlar.DurakYolcu = {&passengerF, &passengerM};
}

}  // namespace cb::test
