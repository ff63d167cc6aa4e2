// Waiting passengers at a stop: the one-stop route's boarding stop with 20 waiting
// passengers and the bus standing inside its trigger with closed doors, so every
// passenger steers (two distance measurements and one turn) in every frame.
//   BM_PassengersSteering  the 20 passengers' after-frame work of one frame
//   BM_StopFrame           one whole engine frame of that scene, for scale
#include <benchmark/benchmark.h>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "trip/hatlar.h"
#include "trip/yolcu_binme.h"
#include "world/scene_builders.h"
#include "world/scenes.h"

namespace cb {
namespace {

constexpr int kPassengers = 20;
constexpr float kFrame = 0.02f;  // seconds: one physics step per frame

class StopScene {
public:
    StopScene() : engine_(EngineConfig{true, 7, kFrame}, makeMemoryPrefs()) {
        registerGameScenes(engine_);
        engine_.loadScene(kFixtureOneStop);
        engine_.runFrames(1);
        Scene& scene = *engine_.scene();
        Hatlar& catalogue = *scene.findFirst<Hatlar>();
        // The fixture's boarding stop: more passengers around the same sign.
        catalogue.xkonum = 3.25f;
        catalogue.zkonum = 40;
        catalogue.ykonum = -90;
        while (int(scene.findAll<YolcuBinme>().size()) < kPassengers) {
            catalogue.Olusturucu();
            engine_.runFrames(1);
        }
        bus_ = scene.findFirst<SimpleCarController>();
        bus_->rg->teleport(Vec3(0, 0.2f, 35.6f), fromEuler(Vec3(0)));
        engine_.runFrames(25);
        passengers_ = scene.findAll<YolcuBinme>();
    }
    bool ready() const { return bus_->durakta && !bus_->kapilar && passengers_.size() == size_t(kPassengers); }
    void afterFrame() {
        for (YolcuBinme* p : passengers_) p->lateUpdate();
    }
    void frame() { engine_.runFrames(1); }

private:
    Engine engine_;
    SimpleCarController* bus_ = nullptr;
    std::vector<YolcuBinme*> passengers_;
};

void BM_PassengersSteering(benchmark::State& state) {
    StopScene stop;
    if (!stop.ready()) {
        state.SkipWithError("the bus is not standing in the stop trigger with 20 passengers");
        return;
    }
    for (auto _ : state) stop.afterFrame();
    state.counters["passengers"] = kPassengers;
}
BENCHMARK(BM_PassengersSteering)->Unit(benchmark::kMicrosecond);

void BM_StopFrame(benchmark::State& state) {
    StopScene stop;
    if (!stop.ready()) {
        state.SkipWithError("the bus is not standing in the stop trigger with 20 passengers");
        return;
    }
    for (auto _ : state) stop.frame();
}
BENCHMARK(BM_StopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cb
BENCHMARK_MAIN();
