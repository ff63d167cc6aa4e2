// Playing by keyboard alone: the driving keys act on the live bus as its buttons
// do, steering ramps instead of jumping, and a whole trip (menu, choices,
// loading, driving, doors, finish, back to the menu) is reachable with Tab,
// Return, the arrows and the driving keys. A gamepad feeds the same axis and
// presses the same buttons.
#include "bus/player_audio.h"
#include "bus/simple_car_controller.h"
#include "platform/ads/ads_simulated.h"
#include "platform/core/engine.h"
#include "platform/input/input_sdl.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "window_support.h"
#include "world/scene_builders.h"
#include "world/scenes.h"

namespace cb::test {
namespace {

// All waits are counted in these steps, so 60 frames are one second of game time however fast the
// test runs.
constexpr float kFrame = 1.0f / 60.0f;

// Drives an engine without a window by feeding made-up SDL events to `input`. Nothing takes effect
// until `frames` runs, so several events sent in a row belong to the same frame. The tests look at
// the scene through component type names and inspected field names.
struct KeyboardPlay : ::testing::Test {
    Engine engine{EngineConfig{}, makeMemoryPrefs()};
    SdlInput input;

    KeyboardPlay() { registerGameScenes(engine); }
    ~KeyboardPlay() override { resetKeyBindings(); }  // a test's rebinding stays in the test

    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        input.handleEvent(e, engine, true);
    }
    // `share` is the deflection from -1 to 1 and is scaled to SDL's 16-bit range: 0.8 becomes
    // 26213 and -0.575 becomes -18841. A larger share would not fit the Sint16.
    void padAxis(SDL_GameControllerAxis axis, float share) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(axis);
        e.caxis.value = Sint16(share * 32767);
        input.handleEvent(e, engine, true);
    }
    void padButton(SDL_GameControllerButton button) {
        SDL_Event e{};
        e.cbutton.button = Uint8(button);
        // The same event is sent twice with only its type changed, so the press and the release
        // both fall before the one frame that follows.
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            e.type = type;
            input.handleEvent(e, engine, true);
        }
        frames(1);
    }
    void tapKey(SDL_Keycode k) {
        key(k, true);
        key(k, false);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Input goes first, so events sent before the call reach the game in the first of the
            // n frames.
            input.update(engine, kFrame);
            engine.frame(kFrame);
        }
    }
    // Throws when the scene has no such component, which ends the test with a clear message
    // instead of a null dereference. The reference belongs to the scene that is loaded now, so
    // fetch it again after a scene change.
    Component& component(const char* type) {
        Component* c = engine.scene()->findFirstByTypeName(type);
        if (!c) throw std::runtime_error(std::string("no ") + type);
        return *c;
    }
    // Gives the field's printed form, or "?" when the field is missing or cannot be printed.
    // Passing that "?" on to std::stof throws, so a misspelt field name fails the numeric checks.
    std::string print(Component& c, const char* field) {
        FieldFinder f(field);
        c.inspect(f);
        NodePtr n = f.result();
        return n && n->print() ? *n->print() : "?";
    }
    // Follows a reference field to the object it points at; with `index`, the field is taken as a
    // list and that element is followed. A missing field gives null, which the callers'
    // dynamic_cast passes on as null.
    Object* field(Component& c, const char* name, std::optional<size_t> index = std::nullopt) {
        FieldFinder f(name);
        c.inspect(f);
        NodePtr n = f.result();
        if (n && index) n = n->element(*index);
        return n ? n->target() : nullptr;
    }
    // The control carried by a label's parent object (menu buttons and lists).
    UiElement* controlOfLabel(Component& screen, size_t label) {
        // Each step may give null (no such label, no parent, no control), and the null ends up in
        // `focusOn`, which then returns false, so a test needs only the one assertion.
        auto* text = dynamic_cast<Text*>(field(screen, "menutxt", label));
        GameObject* go = text ? text->gameObject().parent() : nullptr;
        return go ? go->getComponent<UiElement>() : nullptr;
    }
    // Tabs until the keyboard focus is on `target`; false when it never gets there.
    bool focusOn(UiElement* target) {
        // The focus is checked before each Tab, so a control that already has it costs no key
        // press. The limit of 80 ends the search when the focus order never reaches the target,
        // and a null target skips the loop.
        for (int i = 0; i < 80 && target; ++i) {
            if (input.focused() == target) return true;
            tapKey(SDLK_TAB);
        }
        return false;
    }
};

TEST_F(KeyboardPlay, DrivingKeysActOnTheLiveBus) {
    engine.loadScene(kFixtureTestGround);
    frames(5);
    Component& bus = component("SimpleCarController");
    key(SDLK_w, true);
    frames(120);
    key(SDLK_w, false);
    EXPECT_NE(print(bus, "hiz"), "0") << "the accelerator key moves the bus";

    // Steering ramps: a sixtieth of a second of D is a small correction, a second is full lock.
    key(SDLK_d, true);
    frames(1);
    EXPECT_GT(engine.input().axis("Horizontal"), 0.0f);
    EXPECT_LT(engine.input().axis("Horizontal"), 0.1f);
    // With the frame above this makes 61 frames of D, just over the second that the ramp needs to
    // reach full lock.
    frames(60);
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), 1.0f);
    key(SDLK_d, false);
    // Half a second after the release the steering must be back at exactly zero, so the wheel
    // centres by itself.
    frames(30);
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), 0.0f);
    // An idle keyboard leaves the axis to the on-screen control.
    engine.input().setAxis("Horizontal", -0.4f);
    frames(5);
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), -0.4f);

    // Two seconds of braking come before the door key, and the doors are checked to be shut first,
    // so the change to open can only come from Space.
    key(SDLK_s, true);
    frames(120);
    key(SDLK_s, false);
    EXPECT_EQ(print(bus, "kapilar"), "false");
    tapKey(SDLK_SPACE);
    EXPECT_EQ(print(bus, "kapilar"), "true") << "Space presses the door button";
    // The gear value is compared with what it was just before the tap, so the check does not
    // depend on which gear the bus starts in.
    const std::string gear = print(bus, "vitesgecis");
    tapKey(SDLK_r);
    EXPECT_NE(print(bus, "vitesgecis"), gear);
    key(SDLK_ESCAPE, true);
    frames(1);
    EXPECT_TRUE(engine.input().keyDown(Key::Escape)) << "Escape is the back key";
}

TEST_F(KeyboardPlay, GamepadSteersThroughADeadZoneAndPressesTheSameButtons) {
    engine.loadScene(kFixtureTestGround);
    frames(5);
    Component& bus = component("SimpleCarController");
    struct Case {
        float stick, axis;
    };
    // The numbers fit a dead zone of 0.15 with the rest stretched over the full range: 0.1 stays
    // at zero, and (0.575 - 0.15) / 0.85 gives 0.5. One frame is enough because the stick, unlike
    // the keys, does not ramp. The tolerance covers the rounding to 16 bits.
    for (const Case& c : {Case{0.1f, 0}, Case{-0.1f, 0}, Case{1, 1}, Case{-0.575f, -0.5f}}) {
        padAxis(SDL_CONTROLLER_AXIS_LEFTX, c.stick);
        frames(1);
        EXPECT_NEAR(engine.input().axis("Horizontal"), c.axis, 1e-3) << "stick " << c.stick;
    }
    padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    frames(1);
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), 0.0f);

    // Triggers are pedals with a gap between pressing (past half) and letting go (under 0.3).
    padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.8f);
    frames(60);
    // 0.4 lies in the gap between the two limits, so the pedal pressed at 0.8 has to stay down
    // through this second.
    padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.4f);
    frames(60);
    const float held = std::stof(print(bus, "hiz"));
    EXPECT_GT(held, 0);
    // 0.1 is under the release limit, so the accelerator is let go in the same frame in which the
    // left trigger starts to brake. Four seconds later the speed must be below the one noted
    // above.
    padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.1f);
    padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    frames(240);
    EXPECT_LT(std::stof(print(bus, "hiz")), held);
    padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(print(bus, "kapilar"), "true") << "A presses the door button";
}

TEST_F(KeyboardPlay, BackKeyClosesAFullScreenAdvertAndStaysOutOfTheGame) {
    // The test keeps its own share of the adverts object, since it has to load, show and inspect
    // the advert after handing the object to the engine.
    auto ads = std::make_shared<SimulatedAds>();
    engine.setAds(ads);
    engine.loadScene(kFixtureTestGround);
    frames(2);
    AdvertPtr loaded;
    // The callback runs during later frames and stores the advert in the local variable, which
    // must therefore outlive the wait below. If loading fails, the variable stays empty and the
    // assertion after the loop reports it.
    ads->loadInterstitial("unit", {}, [&](AdvertPtr a, std::optional<AdError>) { loaded = std::move(a); });
    for (int i = 0; i < 60 && !loaded; ++i) frames(1);  // the simulated fill takes half a second
    ASSERT_TRUE(loaded);
    ads->showInterstitial(loaded);
    ASSERT_TRUE(ads->screen().fullScreen);
    // Both events are sent before the frame, so the advert must take the whole key stroke. Were
    // only one half taken, the game could still see Escape.
    key(SDLK_ESCAPE, true);
    key(SDLK_ESCAPE, false);
    frames(1);
    EXPECT_FALSE(ads->screen().fullScreen);
    EXPECT_FALSE(engine.input().keyDown(Key::Escape)) << "the game never saw the key that closed the advert";
}

TEST_F(KeyboardPlay, AWholeTripByKeyboard) {
    engine.loadScene(kSceneBootstrap);
    frames(5);
    Component& menu = component("Giris");
    // The numbers are positions in the menu's label list; the control to focus is the one on that
    // label's parent object.
    ASSERT_TRUE(focusOn(controlOfLabel(menu, 7)));  // play
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(focusOn(controlOfLabel(menu, 17)));  // bus list
    // The arrow acts on the list that has the focus, so the focus must be on the list before the
    // key is sent. For the route list the stored preference shows that the choice arrived.
    tapKey(SDLK_DOWN);
    ASSERT_TRUE(focusOn(controlOfLabel(menu, 18)));  // route list
    tapKey(SDLK_DOWN);
    EXPECT_EQ(engine.prefs().getString("HatSec"), "h105");
    ASSERT_TRUE(focusOn(controlOfLabel(menu, 22)));  // start
    tapKey(SDLK_RETURN);
    frames(2);
    ASSERT_EQ(engine.scene()->buildIndex(), kSceneLoading);

    // Six seconds of game time let the loading screen get as far as offering its start button.
    frames(6 * 60);
    auto* enter = dynamic_cast<GameObject*>(field(component("Yukleme"), "basla"));
    ASSERT_TRUE(enter);
    // If the object has no button, the null makes `focusOn` return false and the test stops here.
    ASSERT_TRUE(focusOn(enter->getComponent<Button>()));
    tapKey(SDLK_RETURN);
    frames(3);
    ASSERT_EQ(engine.scene()->buildIndex(), kSceneDriving);

    // Looked up only now, because the bus belongs to the driving scene that has just replaced the
    // loading scene.
    Component& bus = component("SimpleCarController");
    key(SDLK_w, true);
    frames(60);
    key(SDLK_w, false);
    EXPECT_NE(print(bus, "hiz"), "0");
    key(SDLK_s, true);
    frames(180);
    key(SDLK_s, false);
    tapKey(SDLK_SPACE);
    EXPECT_EQ(print(bus, "kapilar"), "true");
    tapKey(SDLK_SPACE);

    // Driving the whole route is the autopilot's test; put the bus on the finish line.
    Component& finish = component("bitis");
    // The bus is moved through its rigid body so that the physics knows the new place. It is set
    // half a metre above the finish object and keeps its heading, and the 30 frames after it give
    // the finish half a second to notice the bus.
    auto* busBody = bus.gameObject().getComponent<Rigidbody>();
    ASSERT_TRUE(busBody);
    busBody->teleport(finish.gameObject().position() + Vec3(0, 0.5f, 0), bus.gameObject().rotation());
    frames(30);
    auto* finishButton = dynamic_cast<Button*>(field(finish, "seferibitir"));
    // Being found is not enough: the button exists as an object before the finish, so the test
    // also asks that it is active and enabled.
    ASSERT_TRUE(finishButton && finishButton->isActiveAndEnabled()) << "the finish-trip button shows at the finish";
    ASSERT_TRUE(focusOn(finishButton));
    tapKey(SDLK_RETURN);
    frames(2);
    ASSERT_TRUE(focusOn(dynamic_cast<Button*>(field(finish, "anamenu"))));
    tapKey(SDLK_RETURN);
    frames(3);
    EXPECT_EQ(engine.scene()->buildIndex(), kSceneMainMenu);
}

// While the big map is open the arrows pan it instead of driving, and the map key closes it.
TEST_F(KeyboardPlay, TheBigMapTakesTheArrowsWhileItIsOpen) {
    engine.loadScene(kFixtureTestGround);
    frames(5);
    // `component` searches by type name and returns the base class; the cast gives direct access
    // to the members and relies on that name belonging to exactly this class.
    auto& bus = static_cast<SimpleCarController&>(component("SimpleCarController"));
    ASSERT_TRUE(bus.BigMapPanel && bus.Navcam);
    tapKey(SDLK_m);
    ASSERT_TRUE(bus.BigMapPanel->activeSelf());
    for (SDL_Keycode arrow : {SDLK_RIGHT, SDLK_LEFT, SDLK_UP, SDLK_DOWN}) {
        SCOPED_TRACE(SDL_GetKeyName(arrow));
        // Taken again in each round, so every arrow has to move the view by itself and not merely
        // leave it different from the start.
        const Vec3 mapView = bus.Navcam->localPosition();
        key(arrow, true);
        frames(10);
        EXPECT_NE(bus.Navcam->localPosition(), mapView) << "the arrow pans the map";
        EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), 0.0f) << "and leaves the steering alone";
        EXPECT_EQ(bus.maxMotorTorque, 0.0f) << "and the accelerator";
        // The key goes up before the next arrow goes down, so each round tests a single direction.
        key(arrow, false);
    }
    tapKey(SDLK_m);
    EXPECT_FALSE(bus.BigMapPanel->activeSelf()) << "the map key closes it";
    // The same arrow and the same 10 frames as in the loop, now with the map shut, show that it
    // was the open map that held the steering at zero.
    key(SDLK_RIGHT, true);
    frames(10);
    EXPECT_GT(engine.input().axis("Horizontal"), 0.0f) << "with the map shut the arrows steer again";
}

TEST_F(KeyboardPlay, AReboundKeyDrivesItsActionAndTheOldKeyNoLonger) {
    // The bindings are shared by the whole process rather than held by `input`, which is why the
    // fixture's destructor resets them.
    rebindKeys("throttle", {SDLK_i});
    rebindKeys("doors", {SDLK_o});
    engine.loadScene(kFixtureTestGround);
    frames(5);
    Component& bus = component("SimpleCarController");
    key(SDLK_w, true);
    frames(60);
    key(SDLK_w, false);
    // Below 1 rather than exactly 0 leaves room for a small movement of the bus; the rebound key
    // must then take it well beyond that, past 5.
    EXPECT_LT(std::stof(print(bus, "hiz")), 1) << "W no longer runs the accelerator";
    key(SDLK_i, true);
    frames(120);
    key(SDLK_i, false);
    EXPECT_GT(std::stof(print(bus, "hiz")), 5) << "I runs the accelerator";
    key(SDLK_s, true);
    frames(180);
    key(SDLK_s, false);
    // The old key is tried first while the doors are shut. After O has opened them, an unwanted
    // reaction to Space would be harder to tell apart.
    tapKey(SDLK_SPACE);
    EXPECT_EQ(print(bus, "kapilar"), "false") << "Space no longer opens the doors";
    tapKey(SDLK_o);
    EXPECT_EQ(print(bus, "kapilar"), "true") << "O opens the doors";
    // The gamepad's door button stands in for the door key as bound now (once the
    // door button unlocks again).
    frames(4 * 60);
    padButton(SDL_CONTROLLER_BUTTON_A);
    // The door button toggles, so the doors that O opened are shut by this press.
    EXPECT_EQ(print(bus, "kapilar"), "false");
}

TEST_F(KeyboardPlay, HazardAndHornKeysReachTheBus) {
    engine.loadScene(kFixtureTestGround);
    frames(5);
    auto& bus = static_cast<SimpleCarController&>(component("SimpleCarController"));
    tapKey(SDLK_x);
    EXPECT_EQ(bus.Sinyal, SimpleCarController::Sinyaller::dortluacik);
    // A second tap switches the hazard lights off again, so one key covers both directions.
    tapKey(SDLK_x);
    EXPECT_EQ(bus.Sinyal, SimpleCarController::Sinyaller::hepsikapali);
    AudioSource* horn = bus.ses ? bus.ses->m_busHorn.get() : nullptr;
    ASSERT_TRUE(horn);
    key(SDLK_h, true);
    // The state is read after a frame each time, since the key event alone does not start or stop
    // the sound.
    frames(1);
    EXPECT_TRUE(horn->isPlaying()) << "the horn sounds while H is held";
    key(SDLK_h, false);
    frames(1);
    EXPECT_FALSE(horn->isPlaying());
}

}  // namespace
}  // namespace cb::test
