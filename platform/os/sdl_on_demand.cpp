// SDL 2, loaded the first time something calls it. Linked directly, SDL brings
// some fifty libraries of its own (X11, Wayland, PulseAudio, D-Bus...) into
// every start of the program, which costs a headless run that never opens a
// window or a sound device more than its menus do. So the program is linked to
// no SDL library: each SDL function it calls is defined here, with SDL's own
// declaration, and hands on to the library's function, looked up once.
//
// Depends on <SDL.h> and the dynamic loader; the library is the one the SDL 2
// runtime package installs. Without it a start that needs a window says so and
// exits.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

void* sdlLibrary() {
    static void* const library = [] {
        void* handle = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "citybus: the window needs SDL 2 (%s); scripts/deps installs it\n", dlerror());
            std::exit(1);
        }
        return handle;
    }();
    return library;
}

// Looked up in SDL itself, never by the default search, which would find the
// definition below again.
void* sdlSymbol(const char* name) {
    void* symbol = dlsym(sdlLibrary(), name);
    if (!symbol) {
        std::fprintf(stderr, "citybus: %s has no %s; a newer SDL 2 is needed\n", kSdlLibrary, name);
        std::exit(1);
    }
    return symbol;
}

}  // namespace

// The body of each function below: SDL's function of the same name, called with the same arguments.
#define CB_SDL_FORWARD(name, ...)                                                               \
    static const auto real = reinterpret_cast<decltype(&name)>(sdlSymbol(#name)); \
    return real(__VA_ARGS__)

extern "C" {

// Window and OpenGL context.
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    CB_SDL_FORWARD(SDL_CreateWindow, title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) { CB_SDL_FORWARD(SDL_DestroyWindow, window); }
Uint32 SDL_GetWindowFlags(SDL_Window* window) { CB_SDL_FORWARD(SDL_GetWindowFlags, window); }
void SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) { CB_SDL_FORWARD(SDL_GetWindowPosition, window, x, y); }
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) { CB_SDL_FORWARD(SDL_GetWindowSize, window, w, h); }
int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) { CB_SDL_FORWARD(SDL_SetWindowFullscreen, window, flags); }
const char* SDL_GetCurrentVideoDriver(void) { CB_SDL_FORWARD(SDL_GetCurrentVideoDriver); }
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) { CB_SDL_FORWARD(SDL_GL_CreateContext, window); }
void SDL_GL_DeleteContext(SDL_GLContext context) { CB_SDL_FORWARD(SDL_GL_DeleteContext, context); }
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) { CB_SDL_FORWARD(SDL_GL_GetDrawableSize, window, w, h); }
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) { CB_SDL_FORWARD(SDL_GL_MakeCurrent, window, context); }
int SDL_GL_SetAttribute(SDL_GLattr attr, int value) { CB_SDL_FORWARD(SDL_GL_SetAttribute, attr, value); }
int SDL_GL_SetSwapInterval(int interval) { CB_SDL_FORWARD(SDL_GL_SetSwapInterval, interval); }
void SDL_GL_SwapWindow(SDL_Window* window) { CB_SDL_FORWARD(SDL_GL_SwapWindow, window); }

// Events, keyboard, mouse and clipboard.
int SDL_InitSubSystem(Uint32 flags) { CB_SDL_FORWARD(SDL_InitSubSystem, flags); }
void SDL_QuitSubSystem(Uint32 flags) { CB_SDL_FORWARD(SDL_QuitSubSystem, flags); }
int SDL_PollEvent(SDL_Event* event) { CB_SDL_FORWARD(SDL_PollEvent, event); }
int SDL_PushEvent(SDL_Event* event) { CB_SDL_FORWARD(SDL_PushEvent, event); }
SDL_Keycode SDL_GetKeyFromName(const char* name) { CB_SDL_FORWARD(SDL_GetKeyFromName, name); }
const char* SDL_GetKeyName(SDL_Keycode key) { CB_SDL_FORWARD(SDL_GetKeyName, key); }
SDL_Window* SDL_GetKeyboardFocus(void) { CB_SDL_FORWARD(SDL_GetKeyboardFocus); }
SDL_Keymod SDL_GetModState(void) { CB_SDL_FORWARD(SDL_GetModState); }
SDL_Window* SDL_GetMouseFocus(void) { CB_SDL_FORWARD(SDL_GetMouseFocus); }
Uint32 SDL_GetMouseState(int* x, int* y) { CB_SDL_FORWARD(SDL_GetMouseState, x, y); }
Uint32 SDL_GetGlobalMouseState(int* x, int* y) { CB_SDL_FORWARD(SDL_GetGlobalMouseState, x, y); }
int SDL_CaptureMouse(SDL_bool enabled) { CB_SDL_FORWARD(SDL_CaptureMouse, enabled); }
void SDL_WarpMouseInWindow(SDL_Window* window, int x, int y) { CB_SDL_FORWARD(SDL_WarpMouseInWindow, window, x, y); }
int SDL_ShowCursor(int toggle) { CB_SDL_FORWARD(SDL_ShowCursor, toggle); }
SDL_Cursor* SDL_CreateSystemCursor(SDL_SystemCursor id) { CB_SDL_FORWARD(SDL_CreateSystemCursor, id); }
void SDL_SetCursor(SDL_Cursor* cursor) { CB_SDL_FORWARD(SDL_SetCursor, cursor); }
void SDL_FreeCursor(SDL_Cursor* cursor) { CB_SDL_FORWARD(SDL_FreeCursor, cursor); }
char* SDL_GetClipboardText(void) { CB_SDL_FORWARD(SDL_GetClipboardText); }
int SDL_SetClipboardText(const char* text) { CB_SDL_FORWARD(SDL_SetClipboardText, text); }

// Game controllers.
SDL_GameController* SDL_GameControllerOpen(int joystick_index) { CB_SDL_FORWARD(SDL_GameControllerOpen, joystick_index); }
void SDL_GameControllerClose(SDL_GameController* controller) { CB_SDL_FORWARD(SDL_GameControllerClose, controller); }
Sint16 SDL_GameControllerGetAxis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    CB_SDL_FORWARD(SDL_GameControllerGetAxis, controller, axis);
}
Uint8 SDL_GameControllerGetButton(SDL_GameController* controller, SDL_GameControllerButton button) {
    CB_SDL_FORWARD(SDL_GameControllerGetButton, controller, button);
}
SDL_Joystick* SDL_GameControllerGetJoystick(SDL_GameController* controller) {
    CB_SDL_FORWARD(SDL_GameControllerGetJoystick, controller);
}
const char* SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis axis) {
    CB_SDL_FORWARD(SDL_GameControllerGetStringForAxis, axis);
}
const char* SDL_GameControllerGetStringForButton(SDL_GameControllerButton button) {
    CB_SDL_FORWARD(SDL_GameControllerGetStringForButton, button);
}
SDL_JoystickID SDL_JoystickInstanceID(SDL_Joystick* joystick) { CB_SDL_FORWARD(SDL_JoystickInstanceID, joystick); }

// Audio.
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes) {
    CB_SDL_FORWARD(SDL_OpenAudioDevice, device, iscapture, desired, obtained, allowed_changes);
}
void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) { CB_SDL_FORWARD(SDL_PauseAudioDevice, dev, pause_on); }
void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) { CB_SDL_FORWARD(SDL_CloseAudioDevice, dev); }

// Time, hints, the environment, errors and the log.
Uint64 SDL_GetPerformanceCounter(void) { CB_SDL_FORWARD(SDL_GetPerformanceCounter); }
Uint64 SDL_GetPerformanceFrequency(void) { CB_SDL_FORWARD(SDL_GetPerformanceFrequency); }
SDL_bool SDL_SetHint(const char* name, const char* value) { CB_SDL_FORWARD(SDL_SetHint, name, value); }
int SDL_setenv(const char* name, const char* value, int overwrite) { CB_SDL_FORWARD(SDL_setenv, name, value, overwrite); }
const char* SDL_GetError(void) { CB_SDL_FORWARD(SDL_GetError); }
void SDL_free(void* mem) { CB_SDL_FORWARD(SDL_free, mem); }
void SDL_LogMessageV(int category, SDL_LogPriority priority, const char* fmt, va_list ap) {
    CB_SDL_FORWARD(SDL_LogMessageV, category, priority, fmt, ap);
}
// Arguments cannot be handed on as they came: SDL_Log is SDL_LogMessageV at this category and priority.
void SDL_Log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, fmt, ap);
    va_end(ap);
}

}  // extern "C"
