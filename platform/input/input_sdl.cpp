#include "platform/input/input_sdl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_layout.h"

namespace cb {

namespace {

// Actions the window handles itself. Every other name in the tables below is a
// game action (input_actions.h), which acts once the game has bound it.
constexpr std::string_view kSteerLeft = "steerLeft", kSteerRight = "steerRight", kBack = "back",
                           kToggleHelp = "help", kFullscreen = "fullscreen", kScreenshot = "screenshot",
                           kFocusNext = "focusNext", kActivate = "activate";
constexpr std::array kWindowActions = {kSteerLeft,  kSteerRight, kBack,      kToggleHelp,
                                       kFullscreen, kScreenshot, kFocusNext, kActivate};

constexpr bool isWindowAction(std::string_view name) {
    return std::find(kWindowActions.begin(), kWindowActions.end(), name) != kWindowActions.end();
}

// A key may carry several actions: the first that acts takes the press (while the
// big map is open the arrows pan it; otherwise they drive).
constexpr KeyBinding kDefaultKeys[] = {
    {SDLK_w, action::kThrottle}, {SDLK_UP, action::kMapUp}, {SDLK_UP, action::kThrottle},
    {SDLK_s, action::kBrake}, {SDLK_DOWN, action::kMapDown}, {SDLK_DOWN, action::kBrake},
    {SDLK_a, kSteerLeft}, {SDLK_LEFT, action::kMapLeft}, {SDLK_LEFT, kSteerLeft},
    {SDLK_d, kSteerRight}, {SDLK_RIGHT, action::kMapRight}, {SDLK_RIGHT, kSteerRight},
    {SDLK_r, action::kGear}, {SDLK_SPACE, action::kDoors}, {SDLK_l, action::kHeadlights},
    {SDLK_q, action::kLeftSignal}, {SDLK_e, action::kRightSignal}, {SDLK_x, action::kHazard},
    {SDLK_h, action::kHorn}, {SDLK_c, action::kCamera}, {SDLK_b, action::kMirrors}, {SDLK_m, action::kMap},
    {SDLK_v, action::kWiper}, {SDLK_1, action::kLookLeft}, {SDLK_2, action::kLookRear}, {SDLK_3, action::kLookRight},
    {SDLK_4, action::kLookLeftRear}, {SDLK_5, action::kLookRightRear}, {SDLK_ESCAPE, kBack}, {SDLK_F1, kToggleHelp},
    {SDLK_F11, kFullscreen}, {SDLK_F12, kScreenshot}, {SDLK_TAB, kFocusNext}, {SDLK_RETURN, kActivate},
    {SDLK_KP_ENTER, kActivate},
};

// A pad button stands in for the first key of the same action.
struct PadBinding {
    SDL_GameControllerButton button;
    std::string_view action;
};

constexpr PadBinding kPad[] = {
    {SDL_CONTROLLER_BUTTON_A, action::kDoors}, {SDL_CONTROLLER_BUTTON_B, kBack},
    {SDL_CONTROLLER_BUTTON_X, action::kGear}, {SDL_CONTROLLER_BUTTON_Y, action::kCamera},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, action::kLeftSignal},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, action::kRightSignal},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, action::kHeadlights}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, action::kHazard},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, action::kHorn}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kFocusNext},
    {SDL_CONTROLLER_BUTTON_BACK, action::kMap}, {SDL_CONTROLLER_BUTTON_START, kActivate},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, action::kLookRear},
};

// Triggers are held game actions: the pedals.
struct TriggerBinding {
    SDL_GameControllerAxis axis;
    std::string_view action;
};

constexpr TriggerBinding kTriggers[] = {
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, action::kThrottle},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, action::kBrake},
};

constexpr bool hasDefaultKey(std::string_view action) {
    for (const KeyBinding& k : kDefaultKeys)
        if (k.action == action) return true;
    return false;
}

// The tables are checked when they are compiled: every name is an action, and
// every pad button has a key to stand in for (rebinding keeps at least one key
// per action, so it still has).
constexpr bool tablesResolve() {
    for (const KeyBinding& k : kDefaultKeys)
        if (!isWindowAction(k.action) && !isGameAction(k.action)) return false;
    for (const PadBinding& p : kPad)
        if (!hasDefaultKey(p.action)) return false;
    for (const TriggerBinding& t : kTriggers)
        if (!isGameAction(t.action)) return false;
    return true;
}
static_assert(tablesResolve(), "a key, pad button or trigger names an action that does not exist");

// The help lists the keys each line's actions are bound to now, so a rebinding
// shows. Lines without actions describe fixed keys.
struct HelpText {
    std::array<std::string_view, 5> actions;  // empty names end the list
    const char* fixedKeys;                    // for lines without actions
    const char* what;
};

constexpr HelpText kHelp[] = {
    {{action::kThrottle}, "", "accelerator (hold)"},
    {{action::kBrake}, "", "brake (hold)"},
    {{kSteerLeft, kSteerRight}, "", "steer left, right"},
    {{action::kGear}, "", "gear: drive / reverse"},
    {{action::kDoors}, "", "doors"},
    {{action::kHeadlights}, "", "headlights"},
    {{action::kLeftSignal, action::kRightSignal}, "", "left, right indicator"},
    {{action::kHazard}, "", "hazard lights"},
    {{action::kHorn}, "", "horn (hold)"},
    {{action::kWiper}, "", "wiper"},
    {{action::kCamera}, "", "chase / cab camera"},
    {{action::kMirrors}, "", "mirrors"},
    {{action::kLookLeft, action::kLookRear, action::kLookRight, action::kLookLeftRear, action::kLookRightRear}, "",
     "look left, rear, right, left-rear, right-rear (hold)"},
    {{action::kMap}, "", "big map"},
    {{action::kMapLeft, action::kMapRight, action::kMapUp, action::kMapDown}, "",
     "pan the big map left, right, up, down"},
    {{kBack}, "", "back: exit panel in a trip; closes an advert"},
    {{kFocusNext, kActivate}, "", "move between on-screen controls, use the control"},
    {{}, "Up Down / Left Right", "change the focused list or slider"},
    {{kToggleHelp}, "", "this help"},
    {{kFullscreen}, "", "fullscreen"},
    {{kScreenshot}, "", "screenshot into the data folder"},
    {{}, "Gamepad", "left stick steers, triggers are the pedals, A doors, X gear, Y camera, B back"},
};

// The live keyboard table, the defaults until the settings rebind some actions.
std::vector<KeyBinding>& keyTable() {
    static std::vector<KeyBinding> table(std::begin(kDefaultKeys), std::end(kDefaultKeys));
    return table;
}

SDL_Keycode firstKeyOf(std::string_view action) {
    for (const KeyBinding& k : keyTable())
        if (k.action == action) return k.key;
    return SDLK_UNKNOWN;
}

// "W / Up": the keys bound to `action`, in table order.
std::string keysOf(std::string_view action) {
    std::string out;
    for (const KeyBinding& k : keyTable())
        if (k.action == action) out += (out.empty() ? "" : " / ") + std::string(SDL_GetKeyName(k.key));
    return out;
}

std::optional<Key> gameKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

// Controls the keyboard focus can land on: those a pointer could use now.
bool focusable(const UiElement* e) {
    if (auto* b = dynamic_cast<const Button*>(e)) return b->interactable;
    if (auto* s = dynamic_cast<const Slider*>(e)) return s->interactable;
    if (auto* l = dynamic_cast<const ListBox*>(e)) return l->interactable;
    return false;
}

}  // namespace

void SteeringRamp::step(Input& input, float goal, float seconds) {
    // Keys taking over from the on-screen control start where it left the axis.
    if (goal != 0 && !active_) value_ = input.axis("Horizontal");
    active_ = goal != 0 || value_ != 0;
    const float rate = std::abs(goal) > std::abs(value_) || goal * value_ < 0 ? turnRate : kReturnRate;
    const float next = value_ + std::clamp(goal - value_, -rate * seconds, rate * seconds);
    if (next == value_) return;
    value_ = next;
    input.setAxis("Horizontal", value_);
}

std::vector<std::string_view> keyActions() {
    std::vector<std::string_view> out;
    for (const KeyBinding& k : kDefaultKeys)
        if (std::find(out.begin(), out.end(), k.action) == out.end()) out.push_back(k.action);
    return out;
}

bool rebindKeys(std::string_view action, const std::vector<SDL_Keycode>& keys) {
    std::vector<KeyBinding>& table = keyTable();
    const auto first =
        std::find_if(table.begin(), table.end(), [&](const KeyBinding& k) { return k.action == action; });
    if (first == table.end() || keys.empty()) return false;
    // The new keys take the place of the first old one, so a key shared with an
    // action listed earlier (the arrows pan the open map first) keeps that order.
    const auto at = first - table.begin();
    const std::string_view name = first->action;  // points into the default table, not at the caller's text
    std::erase_if(table, [&](const KeyBinding& k) { return k.action == name; });
    std::vector<KeyBinding> added;
    for (SDL_Keycode key : keys) added.push_back({key, name});
    table.insert(table.begin() + std::min(at, std::ptrdiff_t(table.size())), added.begin(), added.end());
    return true;
}

void resetKeyBindings() { keyTable().assign(std::begin(kDefaultKeys), std::end(kDefaultKeys)); }

std::vector<DeviceBinding> gameBindings() {
    std::vector<DeviceBinding> out;
    for (const KeyBinding& k : keyTable())
        if (isGameAction(k.action)) out.push_back({std::string("key ") + SDL_GetKeyName(k.key), k.action});
    for (const PadBinding& p : kPad)
        if (isGameAction(p.action))
            out.push_back({std::string("pad ") + SDL_GameControllerGetStringForButton(p.button), p.action});
    for (const TriggerBinding& t : kTriggers)
        out.push_back({std::string("pad ") + SDL_GameControllerGetStringForAxis(t.axis), t.action});
    return out;
}

std::vector<HelpLine> controlsHelp() {
    std::vector<HelpLine> out;
    for (const HelpText& h : kHelp) {
        std::string keys = h.fixedKeys;
        for (std::string_view a : h.actions)
            if (!a.empty()) keys += (keys.empty() ? "" : ", ") + keysOf(a);
        out.push_back({keys, h.what});
    }
    return out;
}

SdlInput::SdlInput() = default;

SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::moveFocus(Scene& scene, int step) {
    const std::vector<PlacedElement> placed = layoutUi(scene, UiScreen{});
    std::vector<const PlacedElement*> controls;
    for (const PlacedElement& p : placed)
        // Reachable only: a control under a modal panel is skipped.
        if (focusable(p.element) && hitTest(placed, p.centre()) == p.element) controls.push_back(&p);
    if (controls.empty()) {
        focus_ = nullptr;
        return;
    }
    std::stable_sort(controls.begin(), controls.end(), [](const PlacedElement* a, const PlacedElement* b) {
        const float rowA = std::floor(a->centre().y / 24), rowB = std::floor(b->centre().y / 24);
        return rowA != rowB ? rowA < rowB : a->centre().x < b->centre().x;
    });
    auto it = std::find_if(controls.begin(), controls.end(),
                           [&](const PlacedElement* p) { return p->element == focus_.get(); });
    const int n = int(controls.size());
    const int at = it == controls.end() ? (step > 0 ? -1 : 0) : int(it - controls.begin());
    focus_ = controls[size_t(((at + step) % n + n) % n)]->element;
}

bool SdlInput::useFocus(SDL_Keycode key) {
    UiElement* f = focus_.get();
    if (f && !f->isActiveAndEnabled()) focus_ = f = nullptr;
    if (!f) return false;
    const int dir = key == SDLK_UP || key == SDLK_LEFT ? -1 : key == SDLK_DOWN || key == SDLK_RIGHT ? 1 : 0;
    if (auto* l = dynamic_cast<ListBox*>(f); l && dir != 0) {
        l->select(std::clamp(l->value + dir, 0, int(l->options.size()) - 1));
        return true;
    }
    if (auto* s = dynamic_cast<Slider*>(f); s && dir != 0) {
        // Up and right raise the value; a twentieth of the range a press.
        const float up = key == SDLK_UP || key == SDLK_RIGHT ? 1.0f : -1.0f;
        s->setValue(s->value + up * (s->maxValue - s->minValue) / 20);
        return true;
    }
    if (auto* b = dynamic_cast<Button*>(f); b && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        b->tap();
        return true;
    }
    return false;
}

void SdlInput::keyDown(SDL_Keycode key, bool repeat, Engine& engine, WindowAction& action) {
    // A full-screen advert covers the game: the back key closes it, as on a phone.
    if (AdsProvider* ads = engine.ads(); ads && ads->screen().fullScreen) {
        if (key == firstKeyOf(kBack) && !repeat) ads->closeFullScreen();
        return;
    }
    if (auto k = gameKey(key); k && !repeat) engine.input().queueKeyDown(*k);
    Scene* scene = engine.scene();
    if (!scene) return;
    if (useFocus(key)) return;
    for (const KeyBinding& b : keyTable()) {
        // A held key repeats only the focus move.
        if (b.key != key || (repeat && b.action != kFocusNext)) continue;
        if (isWindowAction(b.action)) {
            windowAction(b.action, *scene, action);
            return;
        }
        if (engine.actions().press(b.action)) return;
    }
}

void SdlInput::windowAction(std::string_view name, Scene& scene, WindowAction& action) {
    // The back key reaches the game as the key Escape; the window uses it only on adverts.
    if (name == kSteerLeft) steerLeft_ = true;
    if (name == kSteerRight) steerRight_ = true;
    if (name == kToggleHelp) action = WindowAction::toggleHelp;
    if (name == kFullscreen) action = WindowAction::toggleFullscreen;
    if (name == kScreenshot) action = WindowAction::screenshot;
    if (name == kFocusNext) moveFocus(scene, (SDL_GetModState() & KMOD_SHIFT) ? -1 : 1);
    if (name == kActivate && !focus_) moveFocus(scene, 1);
}

void SdlInput::keyUp(SDL_Keycode key, Engine& engine) {
    if (auto k = gameKey(key)) engine.input().queueKeyUp(*k);
    for (const KeyBinding& b : keyTable()) {
        if (b.key != key) continue;
        if (b.action == kSteerLeft) steerLeft_ = false;
        if (b.action == kSteerRight) steerRight_ = false;
        if (isGameAction(b.action)) engine.actions().release(b.action);
    }
}

void SdlInput::padButton(SDL_GameControllerButton button, bool down, Engine& engine, WindowAction& action) {
    for (const PadBinding& b : kPad) {
        if (b.button != button) continue;
        const SDL_Keycode key = firstKeyOf(b.action);
        if (down)
            keyDown(key, false, engine, action);
        else
            keyUp(key, engine);
        return;
    }
}

void SdlInput::padAxis(SDL_GameControllerAxis axis, float value, Engine& engine) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        const float mag = std::abs(value);
        stick_ = mag < kStickDeadZone ? 0 : std::copysign((mag - kStickDeadZone) / (1 - kStickDeadZone), value);
        return;
    }
    // Triggers are the pedals, with a gap between pressing and letting go.
    for (const TriggerBinding& t : kTriggers) {
        if (t.axis != axis) continue;
        bool& held = triggerHeld_[axis];
        if (!held && value > 0.5f) {
            held = true;
            engine.actions().press(t.action);
        } else if (held && value < 0.3f) {
            held = false;
            engine.actions().release(t.action);
        }
    }
}

WindowAction SdlInput::handleEvent(const SDL_Event& e, Engine& engine, bool keyboardFree) {
    WindowAction action = WindowAction::none;
    switch (e.type) {
        case SDL_QUIT: return WindowAction::quit;
        case SDL_KEYDOWN:
            if (keyboardFree) keyDown(e.key.keysym.sym, e.key.repeat != 0, engine, action);
            break;
        case SDL_KEYUP: keyUp(e.key.keysym.sym, engine); break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            padButton(SDL_GameControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, engine, action);
            break;
        case SDL_CONTROLLERAXISMOTION:
            padAxis(SDL_GameControllerAxis(e.caxis.axis), float(e.caxis.value) / 32767.0f, engine);
            break;
        default: break;
    }
    return action;
}

void SdlInput::update(Engine& engine, float seconds) {
    if (stick_ != 0 || stickSteering_) {
        // The stick sets the axis directly; it hands back to the keys once centred.
        engine.input().setAxis("Horizontal", stick_);
        stickSteering_ = stick_ != 0;
        return;
    }
    const float goal = float(steerRight_) - float(steerLeft_);
    ramp_.step(engine.input(), goal, seconds);
}

}  // namespace cb
