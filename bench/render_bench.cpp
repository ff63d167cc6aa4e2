// Frame time of the drawn game: the driving scene on route 105 at 1280 x 720 by
// day and at night in rain (engine frame, 3D views, UI, finished on the GPU), as
// p50 and p99 over 600 frames: at native resolution with and without 2x MSAA,
// and as the game draws by default on this machine (the `default` rows: the
// resolution governor on a software rasteriser); with the main thread's share
// (engine frame, and the renderer and UI up to the GPU's finish, as wall time
// and as the thread's processor time) and the 3D scale the frames ended at. Then the cold start to the first drawn main menu
// frame. Runs on SDL's offscreen driver unless a display (e.g. Xvfb) is set.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/fonts.h"
#include "platform/render/render_gl.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_imgui.h"
#include "platform/os/window_sdl.h"
#include "world/scenes.h"

namespace cb {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFrames = 600;
constexpr int kWarmUpFrames = 120;  // long enough for the governor to settle

void chooseVideoDriver() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// Everything a windowed run draws with.
struct Screen {
    SdlWindow window{WindowConfig{"citybus bench", 1280, 720, false, true, false}};  // killable
    GameFont font{findFonts()};
    GlRenderer renderer;
    UiLayer ui{window, font};

    // The main thread's own work before waiting for the GPU: milliseconds of wall
    // time, and of the thread's processor time (which other programs on a busy
    // machine do not inflate).
    struct DrawCost {
        double wallMs, threadMs;
    };
    DrawCost draw(Engine& engine) {
        const auto t0 = Clock::now();
        const double cpu0 = threadMs();
        int w = 0, h = 0;
        window.drawableSize(w, h);
        if (engine.scene()) renderer.render(*engine.scene(), engine.quality(), w, h, engine.clock().floatTime());
        ui.draw(engine, renderer);
        const DrawCost cost{std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), threadMs() - cpu0};
        glFinish();
        return cost;
    }

    static double threadMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void drive(benchmark::State& state, bool nightRain, const QualitySettings& quality) {
    chooseVideoDriver();
    Screen screen;
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.quality() = quality;
    registerGameScenes(engine);
    engine.prefs().setInt("OtobusSec", 0);
    engine.prefs().setString("HatSec", "h105");
    if (nightRain) {
        engine.prefs().setString("Zaman", "Gece");
        engine.prefs().setString("Hava", "Yagmur");
    }
    engine.loadScene(kSceneDriving);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        engine.frame(kFrameSeconds);
        screen.draw(engine);
    }
    std::vector<double> ms, engineMs, drawMs, drawThreadMs;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.frame(kFrameSeconds);
        engineMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        const Screen::DrawCost cost = screen.draw(engine);
        drawMs.push_back(cost.wallMs);
        drawThreadMs.push_back(cost.threadMs);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["engine_ms"] = percentile(engineMs, 0.5);
    state.counters["draw_cpu_ms"] = percentile(drawMs, 0.5);
    state.counters["draw_thread_ms"] = percentile(drawThreadMs, 0.5);
    state.counters["draw_calls"] = double(screen.renderer.drawCalls());
    state.counters["scale"] = screen.renderer.frameStats().resolutionScale;
}

// Arguments: night with rain (0 or 1), MSAA samples (2 is the settings' default,
// 0 what the settings panel's advice leads to); native resolution.
void BM_Driving(benchmark::State& state) {
    QualitySettings quality;
    quality.antiAliasing = int(state.range(1));
    quality.resolutionScale = 1;
    drive(state, state.range(0) != 0, quality);
}

BENCHMARK(BM_Driving)
    ->ArgNames({"nightRain", "msaa"})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

// What the game draws with its default settings on this machine.
void BM_Driving_default(benchmark::State& state) { drive(state, state.range(0) != 0, QualitySettings{}); }

BENCHMARK(BM_Driving_default)->ArgNames({"nightRain"})->Arg(0)->Arg(1)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_ColdStartToMainMenu(benchmark::State& state) {
    chooseVideoDriver();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto screen = std::make_unique<Screen>();
        Engine engine(EngineConfig{}, makeMemoryPrefs());
        registerGameScenes(engine);
        engine.loadScene(kSceneBootstrap);
        while (!engine.scene() || engine.scene()->buildIndex() != kSceneMainMenu) engine.frame(kFrameSeconds);
        screen->draw(engine);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_ColdStartToMainMenu)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
