// Shared by the engine tests: an engine with one empty scene, and a component
// that records its hooks into a list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace cb::test {

constexpr float kStep = GameClock::kFixedStep;  // a frame of exactly one physics step

// An engine whose scene 0 is built by `build` and already loaded.
struct EngineWithScene {
    explicit EngineWithScene(std::function<void(Scene&)> build = [](Scene&) {})
        : engine(EngineConfig{}, makeMemoryPrefs()) {
        engine.registerScene(0, std::move(build));
        engine.loadScene(0);
    }
    Scene& scene() { return *engine.scene(); }
    Engine engine;
};

// Appends "<label>.<hook>" to `record` for every hook (contact hooks add the other
// side: "<label>.triggerEnter:<other>"); optional actions run inside chosen hooks. Operations "Ping" and "Pong" record themselves (for delayed calls).
class Recorder final : public Component {
    CB_COMPONENT(Recorder)
public:
    std::vector<std::string>* record = nullptr;
    std::string label;
    std::function<void(Recorder&)> atLoad, atUpdate, atLateUpdate;

    void note(const std::string& hook) {
        if (record) record->push_back(label + "." + hook);
    }
    void onLoad() override {
        note("load");
        if (atLoad) atLoad(*this);
    }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override {
        note("update");
        if (atUpdate) atUpdate(*this);
    }
    void lateUpdate() override {
        note("late");
        if (atLateUpdate) atLateUpdate(*this);
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onTriggerEnter(Collider& other) override { note("triggerEnter:" + other.gameObject().name()); }
    void onTriggerStay(Collider& other) override { note("triggerStay:" + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { note("triggerExit:" + other.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override { note("collisionEnter:" + c.gameObject->name()); }
    void onCollisionStay(const Collision& c) override { note("collisionStay:" + c.gameObject->name()); }
    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }

    const OperationTable& operations() const override {
        static const OperationTable table = OperationTable().add("Ping", &Recorder::Ping).add("Pong", &Recorder::Pong);
        return table;
    }
    void inspect(Inspector& in) override { in("label", label); }
};

inline Recorder& addRecorder(GameObject& g, std::vector<std::string>& record, std::string label) {
    Recorder& r = g.addComponent<Recorder>();
    r.record = &record;
    r.label = std::move(label);
    return r;
}

}  // namespace cb::test
