// PlayerAudio's sources on their own, and the on-screen steering controls.
#include <gtest/gtest.h>

#include <functional>

#include "bus/arrow_steering_control.h"
#include "bus/player_audio.h"
#include "bus/steering_wheel_control.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace cb {

namespace {

// Runs components without the bus scene: a test assigns build, then calls start(), which loads
// scene 0 through it and runs a frame so that the components have started.
class Bare : public ::testing::Test {
protected:
    Bare() : engine(EngineConfig{}, makeMemoryPrefs()) {
        // build is looked up when the scene loads, not here, so a test can replace it after
        // construction.
        engine.registerScene(0, [this](Scene& s) { build(s); });
    }
    void start() {
        engine.loadScene(0);
        engine.runFrames(1);
    }
    Ref<AudioClip> clip(const char* name) {
        return &engine.assets().add<AudioClip>(name, 1000, std::vector<float>(1000, 0.0f));
    }
    // Declared before engine, so it is destroyed after it and outlasts the scene callback that
    // uses it.
    std::function<void(Scene&)> build = [](Scene&) {};
    Engine engine;
};

}  // namespace

TEST_F(Bare, AfterStartOnlyTheEngineLoopIsAudible) {
    PlayerAudio* audio = nullptr;
    build = [&](Scene& s) {
        audio = &s.createObject("Bus").addComponent<PlayerAudio>();
        audio->busSound = clip("engine");
        audio->busHorn = clip("horn");
        audio->busSignal = clip("tick");
        audio->busWiper = clip("wiper");
        audio->busDoor = clip("door");
    };
    start();
    const std::vector<AudioSource*> sources = audio->gameObject().getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 5u);
    int audible = 0;
    for (AudioSource* s : sources) {
        EXPECT_TRUE(s->loop);
        EXPECT_EQ(s->volume, 1);
        audible += s->isPlaying() ? 1 : 0;
    }
    // The count rules out a second loop, and the next check names the one that plays.
    EXPECT_EQ(audible, 1);
    EXPECT_TRUE(audio->m_busSound->isPlaying());
    EXPECT_EQ(audio->m_busSound->clip, audio->busSound);
    EXPECT_EQ(audio->m_busTek->clip, audio->busDoor);  // the one-shot host starts on the door clip, stopped
    EXPECT_EQ(audio->m_busHorn->clip, audio->busHorn);
}

TEST_F(Bare, SteeringWheelFollowsTheDragAndSpringsBackOnRelease) {
    SteeringWheelControl* wheel = nullptr;
    build = [&](Scene& s) { wheel = &s.createObject("Wheel").addComponent<SteeringWheelControl>(); };
    start();
    Input& input = engine.input();
    wheel->call("dragTo", std::vector<Value>{Value(55.0f)});
    // A drag of 55 settles at half lock, and the second of frames leaves time for the axis to get
    // there.
    engine.runFrames(60);
    EXPECT_NEAR(input.axis("Horizontal"), 0.5f, 1e-5f);
    EXPECT_NEAR(wheel->wheelAngle, 0.5f * wheel->maxWheelAngle, 1e-3f);
    wheel->dragTo(-1000);  // past full lock
    engine.runFrames(60);
    EXPECT_EQ(input.axis("Horizontal"), -1);
    wheel->call("releaseWheel");
    engine.runFrames(6);
    EXPECT_GT(input.axis("Horizontal"), -1);  // returning, not snapped
    engine.runFrames(60);
    EXPECT_EQ(input.axis("Horizontal"), 0);
    // Idle, it leaves the axis to other input (the keyboard).
    input.setAxis("Horizontal", 0.7f);
    // A wheel at rest that kept writing 0 would wipe out the 0.7.
    engine.runFrames(5);
    EXPECT_EQ(input.axis("Horizontal"), 0.7f);
}

TEST_F(Bare, SteeringWheelGripHeldByAPointerSteersAndItsKnobComesBackOnRelease) {
    SteeringWheelControl* wheel = nullptr;
    Slider* grip = nullptr;
    GameObject* drawn = nullptr;
    build = [&](Scene& s) {
        GameObject& g = s.createObject("Wheel");
        grip = &g.addComponent<Slider>();
        // The range has to reach below zero for the grip to steer to the negative side.
        grip->minValue = -1;
        wheel = &g.addComponent<SteeringWheelControl>();
        wheel->grip = grip;
        drawn = &s.createObject("Drawn", &g);
        wheel->visual = drawn;
    };
    start();
    // Setting held takes the place of a pointer, and from then on the wheel takes its steering
    // from the grip's value.
    grip->held = true;
    grip->setValue(-0.5f);
    engine.runFrames(30);
    EXPECT_NEAR(engine.input().axis("Horizontal"), -0.5f, 1e-5f);
    EXPECT_EQ(grip->value, -0.5f);  // the pointer owns the knob while it holds it
    // The drawn wheel turns against the sign of the axis: -0.5 gives a positive z angle.
    EXPECT_NEAR(drawn->localEulerAngles().z, 0.5f * wheel->maxWheelAngle, 1e-2f);
    grip->held = false;
    engine.runFrames(60);
    EXPECT_EQ(engine.input().axis("Horizontal"), 0);
    EXPECT_EQ(grip->value, 0);
    EXPECT_FALSE(wheel->held);
}

TEST_F(Bare, ArrowButtonsRampTheAxisWhileHeld) {
    ArrowSteeringControl* arrows = nullptr;
    build = [&](Scene& s) { arrows = &s.createObject("Arrows").addComponent<ArrowSteeringControl>(); };
    start();
    Input& input = engine.input();
    arrows->call("pressRight");
    engine.runFrames(15);  // a quarter second at 2 units a second
    // 15 frames of 1/60 s at 2 a second give 0.5; the tolerance covers one frame's step of about
    // 0.033.
    EXPECT_NEAR(input.axis("Horizontal"), 0.5f, 0.05f);
    engine.runFrames(60);
    EXPECT_EQ(input.axis("Horizontal"), 1);
    arrows->call("pressLeft");  // both held: they cancel
    engine.runFrames(60);
    EXPECT_EQ(input.axis("Horizontal"), 0);
    arrows->call("releaseRight");
    // From 0 to full lock takes half a second, so 60 frames are ample and the value stops at -1.
    engine.runFrames(60);
    EXPECT_EQ(input.axis("Horizontal"), -1);
    arrows->call("releaseLeft");
    engine.runFrames(60);
    EXPECT_EQ(input.axis("Horizontal"), 0);
}

}  // namespace cb
