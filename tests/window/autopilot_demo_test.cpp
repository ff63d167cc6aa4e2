// The watchable autopilot in a window: it takes the trip through the menus into
// the city, and a key or a click hands the controls back at once, without the
// game seeing that key or click.
#include <sstream>

#include "app/autopilot_demo.h"
#include "app/options.h"
#include "app/window_mode.h"
#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "window_support.h"
#include "world/scenes.h"

namespace cb::test {
namespace {

constexpr Uint32 kGuardMilliseconds = 120000;  // a demo that never reaches the city is closed
constexpr float kFrame = 1.0f / 60.0f;

bool pedalHeld(Scene& scene) {
    for (Button* b : scene.findAll<Button>())
        for (const UiAction& a : b->onPress)
            if ((a.operation == "Gaz" || a.operation == "Fren") && b->held) return true;
    return false;
}

SimpleCarController& liveBus() {
    auto* bus = SimpleCarController::player ? SimpleCarController::player->getComponent<SimpleCarController>() : nullptr;
    if (!bus) throw std::runtime_error("no live bus");
    return *bus;
}

// What the accelerator sets: the first axle's left wheel's torque (N·m).
float motorTorque() {
    const WheelCollider* wheel = liveBus().axleInfos.at(0).leftWheel.get();
    return wheel ? wheel->motorTorque : 0;
}

void push(Uint32 type, SDL_Keycode key = SDLK_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEBUTTONDOWN) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 640;
        e.button.y = 360;
    } else {
        e.key.keysym.sym = key;
    }
    SDL_PushEvent(&e);
}

struct AutopilotDemo : ::testing::Test {
    Engine engine{EngineConfig{}, makeMemoryPrefs()};
    Options options;
    std::ostringstream out;

    AutopilotDemo() {
        useOffscreenVideo();
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // the sound runs, with no device needed
        registerGameScenes(engine);
        engine.quality().antiAliasing = 0;  // software GL draws faster without it
        options.autopilot = options.fast = true;  // route 105 with bus 0
    }

    // Plays the demo; `driving` sees each game second of the driving scene (from 1).
    DemoOutcome play(WindowedGame& game, const std::function<void(int)>& driving) {
        int second = 0;
        const SDL_TimerID guard = SDL_AddTimer(
            kGuardMilliseconds, [](Uint32, void*) -> Uint32 { push(SDL_QUIT); return 0; }, nullptr);
        DemoOutcome outcome = runAutopilotDemo(game, options, out, [&](Engine&) { driving(++second); });
        SDL_RemoveTimer(guard);
        return outcome;
    }
};

TEST_F(AutopilotDemo, DrivesFromTheMenusIntoTheCityUntilAClick) {
    WindowedGame game(engine, options);
    Vec3 start;
    float moved = 0;
    const DemoOutcome outcome = play(game, [&](int second) {
        const Vec3 at = SimpleCarController::player->position();
        if (second == 1) start = at;
        moved = glm::length(at - start);
        if (second == 6) push(SDL_MOUSEBUTTONDOWN);
    });
    ASSERT_TRUE(outcome.windowOpen) << "the demo never reached the city:\n" << out.str();
    EXPECT_EQ(outcome.trip.status, kTripHandedOver) << out.str();
    EXPECT_EQ(engine.scene()->buildIndex(), kSceneDriving);
    EXPECT_GT(moved, 8.0f) << "the bus drove off from the route's start";
    EXPECT_NE(out.str().find("stop 1/"), std::string::npos) << "progress is reported as headless";
}

TEST_F(AutopilotDemo, AKeyHandsTheControlsBackAndActsOnlyAsTheHandover) {
    WindowedGame game(engine, options);
    bool pushed = false;
    const DemoOutcome outcome = play(game, [&](int second) {
        // While the autopilot holds a pedal with the doors shut: Space would open them.
        if (pushed || second < 3 || !pedalHeld(*engine.scene()) || liveBus().kapilar) return;
        push(SDL_KEYDOWN, SDLK_SPACE);
        push(SDL_KEYUP, SDLK_SPACE);
        push(SDL_KEYDOWN, SDLK_w);  // in the same frame: the person's first press
        pushed = true;
    });
    ASSERT_TRUE(pushed && outcome.windowOpen) << out.str();
    EXPECT_EQ(outcome.trip.status, kTripHandedOver);
    EXPECT_FALSE(pedalHeld(*engine.scene())) << "the pedals are let go through their buttons";
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), 0.0f);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(game.pollEvents());
            game.step(kFrame);
        }
    };
    frames(10);
    EXPECT_FALSE(liveBus().kapilar) << "the key that took over did not open the doors";
    EXPECT_GT(motorTorque(), 0.0f) << "the accelerator pressed in the handover's frame is the person's and holds";
    EXPECT_EQ(engine.scene()->buildIndex(), kSceneDriving);

    // The window game goes on with the person at the controls.
    push(SDL_KEYUP, SDLK_w);
    push(SDL_KEYDOWN, SDLK_SPACE);
    push(SDL_KEYUP, SDLK_SPACE);
    frames(2);
    EXPECT_TRUE(liveBus().kapilar);
}

}  // namespace
}  // namespace cb::test
