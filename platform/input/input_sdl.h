// Keyboard and gamepad play: SDL key events feed Input (keys down this frame and
// held, Escape as the back key), the steering keys ramp the axis "Horizontal"
// rather than jumping to full lock, the left stick steers through a dead zone,
// and the driving keys, pad buttons and triggers run the game's actions by name
// (input_actions.h): the game binds them to what its on-screen buttons do. Tab,
// Return and the arrows move and use a keyboard focus over the screen's
// controls, so menus work without a mouse.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_imgui.h"

namespace cb {

class Engine;
class Scene;

// Whole-window actions the input router hands back to the frame loop.
enum class WindowAction { none, toggleFullscreen, screenshot, toggleHelp, quit };

// Keeps the steering axis: ramps toward the keys' goal and writes the axis only
// while it moves, so an idle keyboard leaves on-screen steering alone.
class SteeringRamp {
public:
    static constexpr float kTurnRate = 2.0f;    // axis units per second toward full lock, by default
    static constexpr float kReturnRate = 3.0f;  // axis units per second back to centre
    // The player's steering sensitivity (settings.toml): the rate toward full lock.
    static inline float turnRate = kTurnRate;
    void step(Input& input, float goal, float seconds);
    float value() const { return value_; }

private:
    float value_ = 0;
    bool active_ = false;  // the keys hold or are returning the axis
};

// The keyboard's table, keys to action names: the game's actions (input_actions.h)
// and the window's own ("steerLeft", "steerRight", "back", "help", "fullscreen",
// "screenshot", "focusNext", "activate"). It starts with the defaults; the
// player's settings rebind actions before the window opens.
struct KeyBinding {
    SDL_Keycode key;
    std::string_view action;
};
// Every action a key can run, in the default table's order.
std::vector<std::string_view> keyActions();
// Binds `action` to `keys` in place of its keys so far; false (and no change) for
// an action no key runs or an empty list.
bool rebindKeys(std::string_view action, const std::vector<SDL_Keycode>& keys);
void resetKeyBindings();

// A key, pad button or trigger and the game action it runs (the window's own
// actions left out): what the game must bind for every control to work.
struct DeviceBinding {
    std::string device;  // "key W", "pad a", "pad righttrigger"
    std::string_view action;
};
std::vector<DeviceBinding> gameBindings();

// The help overlay's lines, with the keys as bound now.
std::vector<HelpLine> controlsHelp();

class SdlInput {
public:
    static constexpr float kStickDeadZone = 0.15f;  // share of full stick travel ignored
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // One event the UI did not take; `keyboardFree` is false while the UI has the keyboard.
    WindowAction handleEvent(const SDL_Event& event, Engine& engine, bool keyboardFree);
    // Once a frame before the engine frame: steering ramp and stick.
    void update(Engine& engine, float seconds);

    // The focused control of keyboard navigation, for the UI to outline.
    UiElement* focused() const { return focus_.get(); }

private:
    void keyDown(SDL_Keycode key, bool repeat, Engine& engine, WindowAction& action);
    void keyUp(SDL_Keycode key, Engine& engine);
    void windowAction(std::string_view name, Scene& scene, WindowAction& action);
    void padButton(SDL_GameControllerButton button, bool down, Engine& engine, WindowAction& action);
    void padAxis(SDL_GameControllerAxis axis, float value, Engine& engine);
    void moveFocus(Scene& scene, int step);
    bool useFocus(SDL_Keycode key);

    SteeringRamp ramp_;
    bool steerLeft_ = false, steerRight_ = false;
    float stick_ = 0;
    bool stickSteering_ = false;
    std::map<SDL_GameControllerAxis, bool> triggerHeld_;  // past the press point, not yet back under the release point
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    Ref<UiElement> focus_;
};

}  // namespace cb
