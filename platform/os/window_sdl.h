// The game window: SDL2 with an OpenGL 3.3 core context (libepoxy loads the
// functions), resizable, high-DPI aware, vsync on by default, fullscreen toggle.
// Works under Xvfb and with SDL_VIDEODRIVER=offscreen (EGL, no display at all).
#pragma once

#include <SDL.h>

#include <string>

namespace cb {

struct WindowConfig {
    std::string title = "citybus";
    int width = 1280, height = 720;  // window size, screen points
    bool vsync = true;
    bool hidden = false;  // screenshots and benchmarks need no visible window
    // SDL turns SIGINT and SIGTERM into a quit event, which the game's event loop
    // answers by closing; a program that reads no events (a benchmark) leaves
    // the signals their default and dies of them.
    bool signalsQuit = true;
};

class SdlWindow {
public:
    // Throws std::runtime_error with a sentence for the player when SDL or the
    // GL context cannot start.
    explicit SdlWindow(const WindowConfig& config);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    SDL_GLContext context() const { return context_; }
    // The drawable in pixels (larger than the window on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    void toggleFullscreen();
    void swap() { SDL_GL_SwapWindow(window_); }
    // Whether a swap waits for the display's refresh.
    void setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace cb
