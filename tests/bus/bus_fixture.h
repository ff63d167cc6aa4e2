// A headless engine with the test ground loaded: bus 0 live at the origin, and
// small helpers the bus tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus/player_audio.h"
#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "trip/oyun_kurulum.h"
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
    Ref<AudioClip> clip(const char* name) {
        return &engine.assets().add<AudioClip>(name, 1000, std::vector<float>(1000, 0.0f));
    }
    // Sets the bus's speed along its heading, metres per second.
    void setSpeed(float metresPerSecond) { bus->rg->setVelocity(Vec3(0, 0, metresPerSecond)); }
    std::vector<WheelCollider*> wheels() {
        std::vector<WheelCollider*> out;
        for (AxleInfo& a : bus->axleInfos) out.insert(out.end(), {a.leftWheel.get(), a.rightWheel.get()});
        return out;
    }
    static bool allUse(const RefList<MeshRenderer>& renderers, const Ref<Material>& material) {
        for (const Ref<MeshRenderer>& r : renderers)
            if (!(r->material == material)) return false;
        return !renderers.empty();
    }
    Button* button(const std::string& name) {
        for (Button* b : bus->gameObject().getComponentsInChildren<Button>(true))
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    Engine engine;
    SimpleCarController* bus = nullptr;
    PlayerAudio* audio = nullptr;
};

// The test ground with a trip instance (kept on a template, so none of its own
// hooks run) and seated and alighting figure templates.
class TripGround : public TestGround {
protected:
    void SetUp() override {
        engine.prefs().setString("dilsec", "tr");
        load();
        trip = &scene().createTemplate("Trip").addComponent<OyunKurulum>();
        OyunKurulum::oyunscp = trip;
        bus->oturanyolcuf = &scene().createTemplate("SeatedF");
        bus->oturanyolcum = &scene().createTemplate("SeatedM");
        bus->inenyolcular = {&scene().createTemplate("AlightingF"), &scene().createTemplate("AlightingM")};
    }
    void TearDown() override { OyunKurulum::oyunscp = nullptr; }

    // A tagged trigger volume of `size` metres centred at `at`.
    Collider& volume(const char* tag, Vec3 at, Vec3 size) {
        GameObject& g = scene().createObject(std::string(tag) + "Volume");
        g.setTag(tag);
        g.setPosition(at);
        auto& box = g.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        return box;
    }
    void seat(int count) {
        for (int i = 0; i < count; ++i) i % 2 ? bus->YolcuOturtm() : bus->YolcuOturtf();
    }

    OyunKurulum* trip = nullptr;
};

}  // namespace cb
