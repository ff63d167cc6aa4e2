// Keys that run the live bus's actions: while the big map is open the arrows
// pan it instead of driving and the map key closes it; the hazard and horn keys
// reach the bus like its buttons.
#include <gtest/gtest.h>

#include "bus/player_audio.h"
#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input_sdl.h"
#include "world/scene_builders.h"
#include "world/scenes.h"

namespace cb::test {
namespace {

// A fixed step makes a frame count a game time whatever the machine's speed: 10 frames are a sixth
// of a second.
constexpr float kFrame = 1.0f / 60.0f;

// Runs the test ground with hand-made key events. They go straight to `input` rather than through
// SDL's queue, so a test decides exactly which frame sees which key.
struct KeyboardActions : ::testing::Test {
    Engine engine{EngineConfig{}, makeMemoryPrefs()};
    SdlInput input;
    SimpleCarController* bus = nullptr;

    void SetUp() override {
        registerGameScenes(engine);
        engine.loadScene(kFixtureTestGround);
        frames(5);
        ASSERT_TRUE(SimpleCarController::player);
        bus = SimpleCarController::player->getComponent<SimpleCarController>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_TRUE(bus && bus->BigMapPanel && bus->Navcam);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        input.handleEvent(e, engine, true);
    }
    void tapKey(SDL_Keycode k) {
        // Press and release both arrive before the single frame, so a tap has to count even though
        // the key is already up when the frame runs.
        key(k, true);
        key(k, false);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Input is updated before the engine's frame, so a key sent just before the call
            // already acts in the first frame.
            input.update(engine, kFrame);
            engine.frame(kFrame);
        }
    }
};

TEST_F(KeyboardActions, TheBigMapTakesTheArrowsWhileItIsOpen) {
    tapKey(SDLK_m);
    ASSERT_TRUE(bus->BigMapPanel->activeSelf());
    for (SDL_Keycode arrow : {SDLK_RIGHT, SDLK_LEFT, SDLK_UP, SDLK_DOWN}) {
        SCOPED_TRACE(SDL_GetKeyName(arrow));
        // The view is noted afresh for each arrow. Measured against the first view, left could
        // undo what right did and look like no movement at all.
        const Vec3 mapView = bus->Navcam->localPosition();
        key(arrow, true);
        frames(10);
        EXPECT_NE(bus->Navcam->localPosition(), mapView) << "the arrow pans the map";
        EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), 0.0f) << "and leaves the steering alone";
        EXPECT_EQ(bus->maxMotorTorque, 0.0f) << "and the accelerator";
        // Without this release the arrow would still be down together with the next one, and
        // opposite arrows could cancel out.
        key(arrow, false);
    }
    tapKey(SDLK_m);
    EXPECT_FALSE(bus->BigMapPanel->activeSelf()) << "the map key closes it";
    key(SDLK_RIGHT, true);
    frames(10);
    EXPECT_GT(engine.input().axis("Horizontal"), 0.0f) << "with the map shut the arrows steer again";
}

TEST_F(KeyboardActions, HazardAndHornKeysReachTheBus) {
    tapKey(SDLK_x);
    EXPECT_EQ(bus->Sinyal, SimpleCarController::Sinyaller::dortluacik);
    // The same key switches the hazard lights on and off again, so the second tap must bring back
    // the all-off state.
    tapKey(SDLK_x);
    EXPECT_EQ(bus->Sinyal, SimpleCarController::Sinyaller::hepsikapali);
    AudioSource* horn = bus->ses ? bus->ses->m_busHorn.get() : nullptr;
    ASSERT_TRUE(horn);
    key(SDLK_h, true);
    // One frame after each key change is enough: the horn follows the key's state directly,
    // starting and stopping with it.
    frames(1);
    EXPECT_TRUE(horn->isPlaying()) << "the horn sounds while H is held";
    key(SDLK_h, false);
    frames(1);
    EXPECT_FALSE(horn->isPlaying());
}

}  // namespace
}  // namespace cb::test
