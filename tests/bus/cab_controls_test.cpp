/*
 * Works the cab's switches on a loaded test scene and reads the effect from several places: the
 * bus's own state, the lamp materials, the audio sources and the animator triggers. Input arrives
 * by operation name, through a scene button or as a direct method call, and load() has to come
 * first because the checks use the bus and audio object of the loaded scene. Timed behaviour is
 * tested by setting the engine clock or by running frames, with timeScale 0 as the pause.
 */
#include "bus_fixture.h"
#include "platform/core/animator.h"

namespace cb {

using S = SimpleCarController::Sinyaller;

TEST_F(TestGround, IndicatorStateMachine) {
    load();
    audio->busSignal = clip("tick");
    audio->m_busSignal->clip = audio->busSignal;
    // Pressed by operation name, as the HUD buttons do.
    const char* const presses[] = {"SolSinyal", "SagSinyal", "Dortluler"};
    // reach is indexed by the numeric value of Sinyal, so the enum has to run in this order from
    // 0, matching the rows of the table too.
    const S states[] = {S::hepsikapali, S::solacik, S::sagacik, S::dortluacik};
    // Row: state before; column: button; cell: state after.
    const S after[4][3] = {{S::solacik, S::sagacik, S::dortluacik},
                           {S::hepsikapali, S::sagacik, S::dortluacik},
                           {S::solacik, S::hepsikapali, S::dortluacik},
                           {S::solacik, S::sagacik, S::hepsikapali}};
    // Reaching each start state from off, in at most one press.
    const int reach[4] = {-1, 0, 1, 2};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            // Pressing the button of the active state turns it off. If the last cell left
            // dortluacik, value 3, reach[3] is 2 and Dortluler is pressed again. The -1 for off is
            // not used as an index, as both lookups are guarded.
            if (bus->Sinyal != S::hepsikapali) bus->call(presses[reach[int(bus->Sinyal)]]);
            ASSERT_EQ(bus->Sinyal, S::hepsikapali);
            if (reach[row] >= 0) bus->call(presses[reach[row]]);
            ASSERT_EQ(bus->Sinyal, states[row]);
            EXPECT_EQ(bus->call(presses[col]), CallResult::ok);
            const S now = bus->Sinyal;
            EXPECT_EQ(now, after[row][col]) << "from state " << row << " pressing " << presses[col];
            const bool left = now == S::solacik || now == S::dortluacik;
            const bool right = now == S::sagacik || now == S::dortluacik;
            EXPECT_TRUE(allUse(bus->solSinyal, left ? bus->lrsignalOn : bus->lrsignalOff));
            EXPECT_TRUE(allUse(bus->sagSinyal, right ? bus->lrsignalOn : bus->lrsignalOff));
            const bool ticking = audio->m_busSignal->isPlaying() && !audio->m_busSignal->isPaused();
            EXPECT_EQ(ticking, now != S::hepsikapali);
        }
}

TEST_F(TestGround, IndicatorPulseIsATriangleWaveOfGameTimeAndStandsStillWhilePaused) {
    load();
    bus->SolSinyal();
    struct Case {
        float time, emission;
    };
    for (const Case& c : {Case{10, 0}, Case{10.25f, 0.5f}, Case{10.5f, 1}, Case{10.75f, 0.5f}, Case{11, 0}}) {
        // The clock is set by hand and lateUpdate called directly, so no frame shifts the time.
        // The wave has a period of one second and peaks at the half: 10.25 gives 0.5 going up,
        // 10.75 gives 0.5 coming down.
        engine.clock().time = c.time;
        bus->lateUpdate();
        EXPECT_NEAR(bus->lrsignalOn->emission.r, c.emission, 1e-4f) << c.time;
        EXPECT_NEAR(bus->lrsignalOn->emission.a, c.emission, 1e-4f) << c.time;
    }
    // A quarter past the second lies on the wave's slope, where even one frame of running time
    // would change the emission.
    engine.clock().time = 20.25f;
    engine.runFrames(1);
    const Color before = bus->lrsignalOn->emission;
    engine.clock().timeScale = 0;
    engine.runFrames(10);
    EXPECT_EQ(bus->lrsignalOn->emission, before);
}

TEST_F(TestGround, HeadlightsToggleLampsAndBeam) {
    load();
    EXPECT_EQ(bus->OnIsik->intensity, 0);
    bus->OnFarlar();
    EXPECT_TRUE(bus->HeadLightsOn);
    EXPECT_TRUE(allUse(bus->onFarlar, bus->headlightOn));
    EXPECT_EQ(bus->OnIsik->intensity, 2);
    bus->OnFarlar();
    EXPECT_TRUE(allUse(bus->onFarlar, bus->headlightOff));
    EXPECT_EQ(bus->OnIsik->intensity, 0);
}

TEST_F(TestGround, DoorButtonLocksForThreeAndAHalfSecondsOfGameTime) {
    load();
    Button* door = button("DoorButton");
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(bus->KapiButton.get(), door);
    EXPECT_TRUE(door->click());
    EXPECT_TRUE(bus->kapilar);
    EXPECT_FALSE(door->click());  // within 3.5 s: the button is not interactive
    EXPECT_TRUE(bus->kapilar);
    // One trigger per leaf also shows that the refused second click did not reach the animators.
    for (const Ref<GameObject>& leaf : bus->solkapilar)
        EXPECT_EQ(leaf->getComponent<Animator>()->triggers, std::vector<std::string>{"OpenCloseSol"});
    for (const Ref<GameObject>& leaf : bus->sagkapilar)
        EXPECT_EQ(leaf->getComponent<Animator>()->triggers, std::vector<std::string>{"OpenCloseSag"});

    // Paused, the unlock waits however many frames pass.
    engine.clock().timeScale = 0;
    engine.runFrames(600);
    EXPECT_FALSE(door->interactable);
    engine.clock().timeScale = 1;
    // 180 frames make 3 s, still short of 3.5; the 40 that follow bring it to about 3.67 s.
    engine.runFrames(3 * 60);
    EXPECT_FALSE(door->interactable);
    engine.runFrames(40);  // past 3.5 s of game time
    EXPECT_TRUE(door->interactable);
    EXPECT_TRUE(door->click());
    EXPECT_FALSE(bus->kapilar);
}

TEST_F(TestGround, DoorSoundAndSwitchClickOverlayOnTheOneShotSource) {
    load();
    audio->busDoor = clip("door");
    audio->busSwitch = clip("switch");
    bus->KapiAc();
    bus->SilecekAc();
    // Two entries show that the second sound joined the first instead of replacing it.
    ASSERT_EQ(audio->m_busTek->oneShots.size(), 2u);
    EXPECT_EQ(audio->m_busTek->oneShots[0].clip, audio->busDoor);
    EXPECT_EQ(audio->m_busTek->oneShots[1].clip, audio->busSwitch);
    for (const auto& shot : audio->m_busTek->oneShots) EXPECT_FLOAT_EQ(shot.volumeScale, 0.8f);
}

TEST_F(TestGround, WiperToggleFiresItsTriggerAndRunsTheWiperLoop) {
    load();
    audio->m_busWiper->clip = clip("wiper");
    bus->SilecekAc();
    EXPECT_TRUE(bus->silecekler);
    EXPECT_TRUE(audio->m_busWiper->isPlaying());
    bus->SilecekAc();
    EXPECT_FALSE(bus->silecekler);
    // Switching off pauses the loop rather than stopping it, and the same trigger fires for both
    // directions.
    EXPECT_TRUE(audio->m_busWiper->isPaused());
    EXPECT_EQ(bus->Silecek->getComponent<Animator>()->triggers,
              (std::vector<std::string>{"SilecekAcKapat", "SilecekAcKapat"}));
}

TEST_F(TestGround, HornSoundsExactlyWhileItsButtonIsHeld) {
    load();
    audio->m_busHorn->clip = clip("horn");
    Button* horn = button("HornButton");
    ASSERT_NE(horn, nullptr);
    horn->press();
    EXPECT_TRUE(audio->m_busHorn->isPlaying() && !audio->m_busHorn->isPaused());
    horn->release();
    EXPECT_TRUE(audio->m_busHorn->isPaused());
}

}  // namespace cb
