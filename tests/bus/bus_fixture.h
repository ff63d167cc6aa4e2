// A headless engine with the test ground loaded: bus 0 live at the origin.
#pragma once

#include <gtest/gtest.h>

#include "bus/player_audio.h"
#include "bus/simple_car_controller.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "world/scene_builders.h"
#include "world/scenes.h"

namespace cb {

class TestGround : public ::testing::Test {
protected:
    TestGround() : engine(EngineConfig{}, makeMemoryPrefs()) { registerGameScenes(engine); }

    // Loads the test ground and runs its first frame (on-load, on-start).
    void load() {
        engine.loadScene(kFixtureTestGround);
        engine.runFrames(1);
        bus = engine.scene()->findFirst<SimpleCarController>();
        ASSERT_NE(bus, nullptr);
        audio = bus->ses.get();
        ASSERT_NE(audio, nullptr);
    }
    Scene& scene() { return *engine.scene(); }

    Engine engine;
    SimpleCarController* bus = nullptr;
    PlayerAudio* audio = nullptr;
};

}  // namespace cb
