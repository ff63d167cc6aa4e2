#include "platform/input/input_sdl.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_layout.h"

namespace cb {

namespace {

// What a key or pad button does in the game.
enum class Act {
    none, throttle, brake, steerLeft, steerRight, gear, doors, headlights, leftSignal, rightSignal, hazard, horn,
    camera, mirrors, map, wiper, lookLeft, lookRear, lookRight, lookLeftRear, lookRightRear, back, help,
    fullscreen, screenshot, focusNext, activate,
};

struct KeyBinding {
    SDL_Keycode key;
    Act act;
};

constexpr KeyBinding kKeys[] = {
    {SDLK_w, Act::throttle}, {SDLK_UP, Act::throttle}, {SDLK_s, Act::brake}, {SDLK_DOWN, Act::brake},
    {SDLK_a, Act::steerLeft}, {SDLK_LEFT, Act::steerLeft}, {SDLK_d, Act::steerRight}, {SDLK_RIGHT, Act::steerRight},
    {SDLK_r, Act::gear}, {SDLK_SPACE, Act::doors}, {SDLK_l, Act::headlights}, {SDLK_q, Act::leftSignal},
    {SDLK_e, Act::rightSignal}, {SDLK_x, Act::hazard}, {SDLK_h, Act::horn}, {SDLK_c, Act::camera},
    {SDLK_b, Act::mirrors}, {SDLK_m, Act::map}, {SDLK_v, Act::wiper}, {SDLK_1, Act::lookLeft},
    {SDLK_2, Act::lookRear}, {SDLK_3, Act::lookRight}, {SDLK_4, Act::lookLeftRear}, {SDLK_5, Act::lookRightRear},
    {SDLK_ESCAPE, Act::back}, {SDLK_F1, Act::help}, {SDLK_F11, Act::fullscreen}, {SDLK_F12, Act::screenshot},
    {SDLK_TAB, Act::focusNext}, {SDLK_RETURN, Act::activate}, {SDLK_KP_ENTER, Act::activate},
};

struct PadBinding {
    SDL_GameControllerButton button;
    Act act;
};

constexpr PadBinding kPad[] = {
    {SDL_CONTROLLER_BUTTON_A, Act::doors}, {SDL_CONTROLLER_BUTTON_B, Act::back},
    {SDL_CONTROLLER_BUTTON_X, Act::gear}, {SDL_CONTROLLER_BUTTON_Y, Act::camera},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Act::leftSignal}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Act::rightSignal},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Act::headlights}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Act::hazard},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::horn}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::focusNext},
    {SDL_CONTROLLER_BUTTON_BACK, Act::map}, {SDL_CONTROLLER_BUTTON_START, Act::activate},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, Act::lookRear},
};

// Operations of the live bus: on press and, for held controls, on release.
struct BusAct {
    Act act;
    const char* press;
    const char* release;
};

constexpr BusAct kBusActs[] = {
    {Act::throttle, "Gaz", "GazdanCek"}, {Act::brake, "Fren", "FrendenCek"},
    {Act::gear, "vitesdegis", nullptr}, {Act::headlights, "OnFarlar", nullptr},
    {Act::leftSignal, "SolSinyal", nullptr}, {Act::rightSignal, "SagSinyal", nullptr},
    {Act::hazard, "DortluSinyal", nullptr}, {Act::horn, "KornaCal", "KornaBirak"},
    {Act::camera, "AnaKamera", nullptr}, {Act::mirrors, "AynaAc", nullptr}, {Act::wiper, "SilecekAc", nullptr},
    {Act::lookLeft, "SolKameraAc", "SagSolGeriKameraKapat"}, {Act::lookRear, "GeriKameraAc", "SagSolGeriKameraKapat"},
    {Act::lookRight, "SagKameraAc", "SagSolGeriKameraKapat"},
    {Act::lookLeftRear, "SolArkaKameraAc", "SagSolGeriKameraKapat"},
    {Act::lookRightRear, "SagArkaKameraAc", "SagSolGeriKameraKapat"},
};

struct HelpText {
    const char* keys;
    const char* action;
};

constexpr HelpText kHelp[] = {
    {"W / Up", "accelerator (hold)"}, {"S / Down", "brake (hold)"}, {"A D / Left Right", "steer"},
    {"R", "gear: drive / reverse"}, {"Space", "doors"}, {"L", "headlights"}, {"Q / E", "left / right indicator"},
    {"X", "hazard lights"}, {"H", "horn (hold)"}, {"V", "wiper"}, {"C", "chase / cab camera"},
    {"B", "mirrors"}, {"1 2 3 4 5", "look left, rear, right, left-rear, right-rear (hold)"},
    {"M", "big map (arrows pan it)"}, {"Escape", "back: exit panel in a trip; closes an advert"},
    {"Tab / Return", "move between on-screen controls / use the control"},
    {"Up Down / Left Right", "change the focused list or slider"}, {"F1", "this help"},
    {"F11", "fullscreen"}, {"F12", "screenshot into the data folder"},
    {"Gamepad", "left stick steers, triggers are the pedals, A doors, X gear, Y camera, B back"},
};

Act actOfKey(SDL_Keycode key) {
    for (const KeyBinding& b : kKeys)
        if (b.key == key) return b.act;
    return Act::none;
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

Component* liveBus(Scene& scene) { return scene.findFirstByTypeName("SimpleCarController"); }

// A reference field of the bus, by name.
Object* busField(Component& bus, std::string_view name) {
    FieldFinder finder(name);
    bus.inspect(finder);
    NodePtr node = finder.result();
    return node ? node->target() : nullptr;
}

bool bigMapOpen(Component& bus) {
    auto* panel = dynamic_cast<GameObject*>(busField(bus, "BigMapPanel"));
    return panel && panel->activeSelf();
}

// A full tap on a button: press, release, click, as a finger would.
void tap(Button& b) {
    if (!b.press()) return;
    b.release();
    b.click();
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
    const float rate = std::abs(goal) > std::abs(value_) || goal * value_ < 0 ? kTurnRate : kReturnRate;
    const float next = value_ + std::clamp(goal - value_, -rate * seconds, rate * seconds);
    if (next == value_) return;
    value_ = next;
    input.setAxis("Horizontal", value_);
}

std::vector<HelpLine> controlsHelp() {
    std::vector<HelpLine> out;
    for (const HelpText& h : kHelp) out.push_back({h.keys, h.action});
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
        tap(*b);
        return true;
    }
    return false;
}

void SdlInput::keyDown(SDL_Keycode key, bool repeat, Engine& engine, WindowAction& action) {
    // A full-screen advert covers the game: the back key closes it, as on a phone.
    if (AdsProvider* ads = engine.ads(); ads && ads->screen().fullScreen) {
        if (actOfKey(key) == Act::back && !repeat) ads->closeFullScreen();
        return;
    }
    if (auto k = gameKey(key); k && !repeat) engine.input().queueKeyDown(*k);
    Scene* scene = engine.scene();
    if (!scene) return;
    if (useFocus(key)) return;
    const Act act = actOfKey(key);
    if (repeat && act != Act::focusNext) return;
    Component* bus = liveBus(*scene);
    if (bus && bigMapOpen(*bus)) {
        // The big map pauses the game; the arrows pan it and the map key closes it.
        const char* pan = key == SDLK_RIGHT ? "SagaGit" : key == SDLK_LEFT ? "SolaGit"
                        : key == SDLK_UP ? "YukariGit" : key == SDLK_DOWN ? "AsagiGit" : nullptr;
        if (pan) bus->call(pan);
        if (act == Act::map) bus->call("MapKapat");
        if (pan || act == Act::map) return;
    }
    switch (act) {
        case Act::steerLeft: steerLeft_ = true; return;
        case Act::steerRight: steerRight_ = true; return;
        case Act::help: action = WindowAction::toggleHelp; return;
        case Act::fullscreen: action = WindowAction::toggleFullscreen; return;
        case Act::screenshot: action = WindowAction::screenshot; return;
        case Act::focusNext: moveFocus(*scene, (SDL_GetModState() & KMOD_SHIFT) ? -1 : 1); return;
        case Act::activate: if (!focus_) moveFocus(*scene, 1); return;
        case Act::map: if (bus) bus->call("BigMap"); return;
        case Act::doors:
            // Through the bus's own button, so its lock-out while passengers move holds.
            if (auto* b = bus ? dynamic_cast<Button*>(busField(*bus, "KapiButton")) : nullptr) tap(*b);
            return;
        default: break;
    }
    if (!bus) return;
    for (const BusAct& b : kBusActs)
        if (b.act == act) bus->call(b.press);
}

void SdlInput::keyUp(SDL_Keycode key, Engine& engine) {
    if (auto k = gameKey(key)) engine.input().queueKeyUp(*k);
    const Act act = actOfKey(key);
    if (act == Act::steerLeft) steerLeft_ = false;
    if (act == Act::steerRight) steerRight_ = false;
    Component* bus = engine.scene() ? liveBus(*engine.scene()) : nullptr;
    if (!bus) return;
    for (const BusAct& b : kBusActs)
        if (b.act == act && b.release) bus->call(b.release);
}

void SdlInput::padButton(SDL_GameControllerButton button, bool down, Engine& engine, WindowAction& action) {
    for (const PadBinding& b : kPad) {
        if (b.button != button) continue;
        // A pad button stands in for the first key of the same action.
        for (const KeyBinding& k : kKeys)
            if (k.act == b.act) {
                if (down)
                    keyDown(k.key, false, engine, action);
                else
                    keyUp(k.key, engine);
                return;
            }
    }
}

void SdlInput::padAxis(SDL_GameControllerAxis axis, float value, Engine& engine) {
    Component* bus = engine.scene() ? liveBus(*engine.scene()) : nullptr;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        const float mag = std::abs(value);
        stick_ = mag < kStickDeadZone ? 0 : std::copysign((mag - kStickDeadZone) / (1 - kStickDeadZone), value);
        return;
    }
    // Triggers are the pedals, with a gap between pressing and letting go.
    auto pedal = [&](bool& held, const char* press, const char* release) {
        if (!held && value > 0.5f) {
            held = true;
            if (bus) bus->call(press);
        } else if (held && value < 0.3f) {
            held = false;
            if (bus) bus->call(release);
        }
    };
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) pedal(throttleHeld_, "Gaz", "GazdanCek");
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) pedal(brakeHeld_, "Fren", "FrendenCek");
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
