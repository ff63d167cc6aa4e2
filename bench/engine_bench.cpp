// Engine layer speed: a headless frame of a busy scene, a burst of delayed calls,
// and a write to the player's store.
//   frame with 5,000 objects, each with an every-frame component: under 1 ms
//   10,000 delayed calls due in one frame: under 2 ms
//   one preferences write: under 2 ms (median)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/core/scene.h"

namespace cb {
namespace {

// Does a little work every frame, as a typical game component does.
class Spinner final : public Component {
    CB_COMPONENT(Spinner)
public:
    float angle = 0;  // degrees
    int calls = 0;
    void update() override { angle += 90.0f * engine().clock().deltaTime; }
    void Tick() { ++calls; }
    const OperationTable& operations() const override {
        static const OperationTable table = OperationTable().add("Tick", &Spinner::Tick);
        return table;
    }
    void inspect(Inspector& in) override { in("angle", angle); }
};

Engine& engineWith(int objects) {
    static std::unique_ptr<Engine> engine;
    engine = std::make_unique<Engine>(EngineConfig{}, makeMemoryPrefs());
    engine->registerScene(0, [objects](Scene& scene) {
        for (int i = 0; i < objects; ++i) scene.createObject("spinner").addComponent<Spinner>();
    });
    engine->loadScene(0);
    engine->runFrames(2);
    return *engine;
}

void BM_FrameWith5000UpdatingObjects(benchmark::State& state) {
    Engine& engine = engineWith(5000);
    for (auto _ : state) engine.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith5000UpdatingObjects)->Unit(benchmark::kMicrosecond);

void BM_TenThousandDelayedCallsInOneFrame(benchmark::State& state) {
    Engine& engine = engineWith(100);
    std::vector<Spinner*> targets = engine.scene()->findAll<Spinner>();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) targets[size_t(i) % targets.size()]->invoke("Tick", 0);
        state.ResumeTiming();
        engine.frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_TenThousandDelayedCallsInOneFrame)->Unit(benchmark::kMicrosecond);

void BM_PrefsWrite(benchmark::State& state) {
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("citybus-bench-" + std::to_string(getpid())))
                                   .string();
    std::filesystem::create_directories(folder);
    {
        PrefsOpenResult prefs = openSqlitePrefs(folder);
        if (!prefs.store) {
            state.SkipWithError(prefs.error.c_str());
            return;
        }
        float cash = 0;
        for (auto _ : state) prefs.store->setFloat("nakit", cash += 20);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
