/*
 * Covers how pedals, gear and steering reach the wheel colliders, and how the instruments read the
 * speed back. The tests call the bus's methods, lateUpdate and fixedUpdate by hand instead of
 * running frames, so a value given through setSpeed or the input axis is still exact when the
 * results are read. Torque is applied at the moment of a press, which is why the order of gear,
 * accelerator and brake calls matters.
 */
#include <cmath>

#include "bus/cab_gauge.h"
#include "bus_fixture.h"

namespace cb {

namespace {

// Brings a negative angle into 0 to 360 for comparison with what the object reports: -144 becomes
// 216. The input must not be below -360.
float wrapped(float degrees) { return std::fmod(degrees + 360.0f, 360.0f); }

}  // namespace

TEST_F(TestGround, AcceleratorTorqueFollowsTheGearFactor) {
    load();
    const float h = bus->hizTorque;
    ASSERT_GT(h, 0);
    struct Step {
        int gearChanges;  // vitesdegis presses before the accelerator
        float factor;
        const char* letter;
    };
    // Start: 2.5 (first-gear default); to R: -1; back to D: 2.
    for (const Step& step : {Step{0, 2.5f, ""}, Step{1, -1, "R"}, Step{1, 2, "D"}}) {
        // Steps share one bus, so gear changes add up: D comes from a second change, and the
        // factor is then 2, not the 2.5 of a fresh start.
        for (int i = 0; i < step.gearChanges; ++i) bus->vitesdegis();
        bus->Gaz();
        for (WheelCollider* w : wheels()) {
            EXPECT_FLOAT_EQ(w->motorTorque, step.factor * h) << step.factor;
            EXPECT_EQ(w->brakeTorque, 0);
        }
        // The field holds the plain torque; the gear's factor and sign show up in the wheels.
        EXPECT_EQ(bus->maxMotorTorque, h);
        if (*step.letter) {
            EXPECT_EQ(bus->vitesText->text, step.letter);
        }
        bus->GazdanCek();
        for (WheelCollider* w : wheels()) EXPECT_EQ(w->motorTorque, 0);
    }
}

TEST_F(TestGround, ReverseLightsTheReversingLampsAndDriveDarkensThem) {
    load();
    bus->vitesdegis();
    EXPECT_FALSE(bus->vitesgecis);
    EXPECT_TRUE(allUse(bus->geriSinyal, bus->headlightOn));
    bus->vitesdegis();
    EXPECT_TRUE(allUse(bus->geriSinyal, bus->headlightOff));
}

TEST_F(TestGround, GearChangeWhileAcceleratingKeepsTheAppliedTorqueUntilTheNextPress) {
    load();
    bus->Gaz();
    const float forward = wheels()[0]->motorTorque;
    bus->vitesdegis();
    // Changing gear does not touch the wheels, so the bus still pulls forward until Gaz() applies
    // the new factor.
    for (WheelCollider* w : wheels()) EXPECT_EQ(w->motorTorque, forward);
    bus->Gaz();
    for (WheelCollider* w : wheels()) EXPECT_EQ(w->motorTorque, -bus->hizTorque);
}

TEST_F(TestGround, AcceleratorWhileBrakingReleasesTheBrakeButLeavesTheLampsLit) {
    load();
    bus->Fren();
    for (WheelCollider* w : wheels()) EXPECT_EQ(w->brakeTorque, bus->frenTorque);
    EXPECT_TRUE(allUse(bus->arkaFarlar, bus->brakelightOn));
    bus->Gaz();
    for (WheelCollider* w : wheels()) {
        EXPECT_EQ(w->brakeTorque, 0);
        EXPECT_GT(w->motorTorque, 0);
    }
    EXPECT_EQ(bus->maxBrakeTorque, 0);
    EXPECT_TRUE(allUse(bus->arkaFarlar, bus->brakelightOn));
    bus->FrendenCek();
    EXPECT_TRUE(allUse(bus->arkaFarlar, bus->brakelightOff));
}

TEST_F(TestGround, AirHissSoundsAboveFourOnBrakingAndBelowFourOnRelease) {
    load();
    audio->brakeAir = clip("hiss");
    struct Case {
        float speed;
        bool onPress, onRelease;
    };
    // Both limits are strict: at exactly 4 neither press nor release hisses.
    for (const Case& c : {Case{3.99f, false, true}, Case{4, false, false}, Case{4.01f, true, false}}) {
        setSpeed(c.speed);
        // oneShots keeps growing, so it is emptied before each pedal move to count that move's
        // sounds.
        audio->m_busSound->oneShots.clear();
        bus->Fren();
        EXPECT_EQ(audio->m_busSound->oneShots.size(), c.onPress ? 1u : 0u) << c.speed;
        audio->m_busSound->oneShots.clear();
        bus->FrendenCek();
        ASSERT_EQ(audio->m_busSound->oneShots.size(), c.onRelease ? 1u : 0u) << c.speed;
        if (c.onRelease) {
            EXPECT_FLOAT_EQ(audio->m_busSound->oneShots[0].volumeScale, 0.8f);
        }
    }
}

TEST_F(TestGround, InstrumentsFollowTheSpeed) {
    load();
    struct Case {
        float speed;  // m/s
        const char* readout;
        float drag;
    };
    // The readout is five times the m/s speed with the fraction cut off: 11.98 gives 59.9 and
    // shows 59. Drag starts above 12, so 12 itself has none and 12.01 has 0.05.
    for (const Case& c : {Case{0, "0 kmh", 0}, Case{11.98f, "59 kmh", 0}, Case{12, "60 kmh", 0},
                          Case{12.01f, "60 kmh", 0.05f}, Case{20, "100 kmh", 0.05f}}) {
        setSpeed(c.speed);
        bus->lateUpdate();
        EXPECT_EQ(bus->hiztext->text, c.readout) << c.speed;
        EXPECT_FLOAT_EQ(bus->hiz, 5 * c.speed);
        EXPECT_EQ(bus->rg->drag, c.drag) << c.speed;
        EXPECT_NEAR(audio->m_busSound->pitch, 5 * c.speed / 100 + 0.5f, 1e-5f);
        // At 20 m/s the first needle stands at -84 - 60 = -144, read as 216, and the second at
        // -90, read as 270.
        EXPECT_NEAR(wrapped(bus->ibre->localEulerAngles().z), wrapped(-4.2f * c.speed - 60), 1e-2f);
        EXPECT_NEAR(wrapped(bus->ibre2->localEulerAngles().z), wrapped(-4.5f * c.speed), 1e-2f);
    }
}

// The needles are set only when their reading changes: one turned by anything
// else meanwhile must still be turned back to the reading, the cab's copy too.
TEST_F(TestGround, NeedlesReadTheSpeedAgainAfterSomethingElseTurnedThem) {
    load();
    CabGauge& cab = scene().createObject("CabNeedle").addComponent<CabGauge>();
    cab.hudNeedle = bus->ibre;
    auto cabReads = [&](float speed) {
        // The cab gauge copies the needle in hudNeedle, so the bus has to update first.
        bus->lateUpdate();
        cab.lateUpdate();
        EXPECT_NEAR(wrapped(bus->ibre->localEulerAngles().z), wrapped(-4.2f * speed - 60), 1e-2f) << speed;
        EXPECT_NEAR(wrapped(bus->ibre2->localEulerAngles().z), wrapped(-4.5f * speed), 1e-2f) << speed;
        EXPECT_NEAR(wrapped(cab.gameObject().localEulerAngles().z), wrapped(-4.2f * speed - 60), 1e-2f) << speed;
    };
    setSpeed(10);
    cabReads(10);
    for (GameObject* needle : {bus->ibre.get(), bus->ibre2.get(), &cab.gameObject()}) {
        // 45 is no reading for speed 10, whose first needle stands at -102. As the speed has not
        // changed, a check of the speed alone would leave the needle turned.
        needle->setLocalEulerAngles(Vec3(0, 0, 45));
        cabReads(10);
    }
    setSpeed(0);
    cabReads(0);
    cabReads(0);
}

TEST_F(TestGround, SteeringAxisTurnsTheSteeringAxleAndTheCabWheel) {
    load();
    bus->maxSteeringAngle = 30;
    engine.input().setAxis("Horizontal", 1);
    bus->fixedUpdate();
    EXPECT_EQ(bus->axleInfos[0].leftWheel->steerAngle, 30);
    EXPECT_EQ(bus->axleInfos[0].rightWheel->steerAngle, 30);
    EXPECT_EQ(bus->axleInfos[1].leftWheel->steerAngle, 0);
    EXPECT_NEAR(bus->Direksiyon->localEulerAngles().y, 195, 1e-3f);
    engine.input().setAxis("Horizontal", -0.5f);
    bus->fixedUpdate();
    EXPECT_EQ(bus->axleInfos[0].leftWheel->steerAngle, -15);
}

TEST_F(TestGround, WheelVisualFollowsThePhysicsWheelPose) {
    load();
    WheelCollider& wheel = *bus->axleInfos[0].leftWheel;
    GameObject& visual = *wheel.gameObject().child(0);
    // Moved away first, so that the match below has to come from the call.
    visual.setLocalPosition(Vec3(3, 3, 3));
    bus->ApplyLocalPositionToVisuals(wheel);
    Vec3 position;
    Quat rotation;
    wheel.getWorldPose(position, rotation);
    EXPECT_NEAR(glm::length(visual.position() - position), 0, 1e-4f);

    // A wheel object without children is left alone.
    GameObject& bare = scene().createObject("BareWheel", &bus->gameObject());
    EXPECT_NO_FATAL_FAILURE(bus->ApplyLocalPositionToVisuals(bare.addComponent<WheelCollider>()));
}

TEST_F(TestGround, NoAxlesMeansThePedalsAndSteeringOnlyTurnTheCabWheel) {
    load();
    // Without axles the pedals and steering have no wheels to act on, but the cab wheel must still
    // turn with the axis.
    bus->axleInfos.clear();
    engine.input().setAxis("Horizontal", 1);
    bus->Gaz();
    bus->Fren();
    bus->fixedUpdate();
    EXPECT_GT(bus->Direksiyon->localEulerAngles().y, 0);
}

TEST_F(TestGround, ArrowChoiceSwapsTheSteeringControlsAnyOtherValueKeepsTheWheel) {
    for (const char* choice : {"oktuslar", "direksiyon", ""}) {
        if (*choice)
            engine.prefs().setString("Kontrol", choice);
        else
            engine.prefs().deleteKey("Kontrol");
        // The preference is set before loading because the choice is applied as the scene comes
        // up. The last round deletes the key, so a missing choice gives the wheel.
        load();
        const bool arrows = std::string(choice) == "oktuslar";
        EXPECT_EQ(bus->OkKontrol->activeSelf(), arrows) << choice;
        EXPECT_EQ(bus->YonDireksiyon->activeSelf(), !arrows) << choice;
    }
}

}  // namespace cb
