// Windowed play: the frame loop of a run with a window. Polls events (UI first,
// then keyboard and gamepads), runs the engine frame on real time, updates the
// audio output, draws the scene and the UI, and writes screenshots: F12 into the
// data folder, and `--screenshot FILE --frames N` after N frames (then exits).
// With --autopilot the watchable demo plays its trip first.
#include "app/window_mode.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "app/autopilot_demo.h"
#include "app/options.h"
#include "platform/os/data_folder.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/screenshot.h"
#include "world/scenes.h"

namespace cb {

namespace {

// Frames longer than this (a stall, a breakpoint) count as this much game time.
constexpr float kMaxFrameSeconds = 0.1f;
constexpr int kDefaultScreenshotFrames = 60;

}  // namespace

WindowedGame::WindowedGame(Engine& engine, const Options& options)
    : engine_(engine),
      options_(options),
      window_(windowConfig(options)),
      font_(findFonts()),
      ui_(window_, font_),
      // Screenshot runs are pictures: no sound device is opened for them.
      audio_(options.screenshot.empty() ? makeSdlAudio() : makeNullAudio()) {
    ui_.setHelp(controlsHelp());
    if (!engine_.scene()) engine_.loadScene(kSceneBootstrap);
}

WindowConfig WindowedGame::windowConfig(const Options& options) {
    WindowConfig c;
    // Screenshot runs must not wait for the display's refresh.
    c.vsync = options.screenshot.empty();
    c.hidden = !options.screenshot.empty();
    return c;
}

std::string WindowedGame::dataFolder() const { return prepareDataFolder(options_.profileDir).path; }

bool WindowedGame::pollEvents(const EventTap& tap) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (tap && tap(e)) continue;
        if (ui_.handleEvent(e, engine_)) continue;
        switch (input_.handleEvent(e, engine_, !ui_.wantsKeyboard())) {
            case WindowAction::quit: return false;
            case WindowAction::toggleFullscreen: window_.toggleFullscreen(); break;
            case WindowAction::toggleHelp: ui_.toggleHelp(); break;
            case WindowAction::screenshot: shootNow_ = true; break;
            case WindowAction::none: break;
        }
    }
    return true;
}

void WindowedGame::step(std::optional<float> fixedSeconds) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float real = float(double(now - lastFrame_) / double(SDL_GetPerformanceFrequency()));
    lastFrame_ = now;
    const float dt = fixedSeconds.value_or(std::min(real, kMaxFrameSeconds));
    input_.update(engine_, dt);
    engine_.frame(dt);
    audio_->update(engine_.scene(), dt);
    draw();
    if (shootNow_) saveScreenshot(screenshotPath(dataFolder()));
    shootNow_ = false;
}

int WindowedGame::run() {
    const bool shooting = !options_.screenshot.empty();
    const int framesToShoot = options_.frames.value_or(kDefaultScreenshotFrames);
    // Screenshot runs step the game at a fixed rate so their pictures repeat.
    const std::optional<float> fixed = shooting ? std::optional(engine_.config().frameSeconds) : std::nullopt;
    for (int frame = 1;; ++frame) {
        if (!pollEvents()) return 0;
        step(fixed);
        if (shooting && frame >= framesToShoot) return saveScreenshot(options_.screenshot) ? 0 : 1;
        window_.swap();
        if (engine_.quitRequested()) return 0;
    }
}

void WindowedGame::draw() {
    window_.drawableSize(width_, height_);
    if (Scene* scene = engine_.scene())
        renderer_.render(*scene, engine_.quality(), width_, height_, engine_.clock().floatTime());
    ui_.setFocus(input_.focused());
    ui_.draw(engine_, renderer_);
}

bool WindowedGame::saveScreenshot(const std::string& path) {
    const bool ok = writePng(readBackBuffer(width_, height_), path);
    if (ok)
        engine_.log().write("WINDOW: screenshot " + path);
    else
        std::fprintf(stderr, "citybus: cannot write the screenshot %s; check that its folder exists\n", path.c_str());
    return ok;
}

int runWindowed(Engine& engine, const Options& options, std::ostream& out) {
    try {
        WindowedGame game(engine, options);
        if (options.autopilot && !runAutopilotDemo(game, options, out).windowOpen) return 0;
        return game.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "citybus: %s\n", e.what());
        return 1;
    }
}

}  // namespace cb
