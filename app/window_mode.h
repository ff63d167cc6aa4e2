// Windowed play: the game in an SDL window with the GL renderer, audio and input.
// A frame is two halves, so that a caller (the watchable autopilot) can look at
// the events before the game does and run the game's frames itself.
#pragma once

#include <SDL.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

#include "platform/audio/audio.h"
#include "platform/ui/fonts.h"
#include "platform/input/input_sdl.h"
#include "platform/render/render_gl.h"
#include "platform/ui/ui_imgui.h"
#include "platform/os/window_sdl.h"

namespace cb {

class Engine;
struct Options;

// Sees each window event before the game does; true takes it from the game.
using EventTap = std::function<bool(const SDL_Event&)>;

class WindowedGame {
public:
    // Throws std::runtime_error with a sentence for the player when the window cannot open.
    WindowedGame(Engine& engine, const Options& options);

    // The first half of a frame: this frame's window events. False once the player quits.
    bool pollEvents(const EventTap& tap = {});
    // The second half: the game's frame on real time (or `fixedSeconds` of game
    // time whatever the clock says), sound, the picture and the UI.
    void step(std::optional<float> fixedSeconds = std::nullopt);
    // Plays until the player quits; the process exit status.
    int run();

    Engine& engine() { return engine_; }
    SdlWindow& window() { return window_; }
    UiLayer& ui() { return ui_; }

private:
    static WindowConfig windowConfig(const Options& options);
    std::string dataFolder() const;
    void draw();
    bool saveScreenshot(const std::string& path);

    Engine& engine_;
    const Options& options_;
    SdlWindow window_;
    GameFont font_;
    GlRenderer renderer_;
    UiLayer ui_;
    SdlInput input_;
    std::unique_ptr<AudioOutput> audio_;
    Uint64 lastFrame_ = SDL_GetPerformanceCounter();  // performance-counter ticks
    int width_ = 0, height_ = 0;
    bool shootNow_ = false;
};

// Runs until the player quits; the process exit status. With --autopilot the
// autopilot first plays its trip in the window, reporting to `out`.
int runWindowed(Engine& engine, const Options& options, std::ostream& out);

}  // namespace cb
