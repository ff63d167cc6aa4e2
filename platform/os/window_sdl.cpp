/*
 * Brings up SDL's subsystems, then a window, then an OpenGL context made current on the calling
 * thread; each stage needs the one before. A failure to create any of the three throws, once the
 * earlier stages are undone. The other methods can therefore use the window and context without
 * checking them.
 */
#include "platform/os/window_sdl.h"

#include <cstdlib>
#include <stdexcept>

namespace cb {

SdlWindow::SdlWindow(const WindowConfig& config) {
    // SDL reads this while its events start, so it comes before the init. The hint is a negative:
    // "0" lets SDL install its handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, config.signalsQuit ? "0" : "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("WINDOW: cannot start the video system (") + SDL_GetError() +
                                 "); run under a desktop session or Xvfb, or set SDL_VIDEODRIVER=offscreen");
    // Attributes count only for windows and contexts created after them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (!window_) {
        // Copied first, as the cleanup calls may replace SDL's error text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("WINDOW: cannot open a window (" + why + ")");
    }
    // Mesa's drivers then run their own work (on a software rasteriser, all the
    // vertex shading) on a thread of theirs instead of the game's; a player can
    // still set mesa_glthread=false.
    setenv("mesa_glthread", "true", 0);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        // A constructor that throws gets no destructor call, so the window is released here.
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("WINDOW: OpenGL 3.3 core is not available (" + why +
                                 "); install the Mesa drivers (libgl1-mesa-dri)");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The interval applies to the current context, hence after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
}

SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void SdlWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // Desktop fullscreen keeps the display's own mode; 0 returns to a window.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace cb
