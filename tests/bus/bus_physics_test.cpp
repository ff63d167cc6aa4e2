// The bus on the Bullet world: trigger volumes and traffic cars reach it through
// the physics hooks, and the big map's pause freezes it.
#include "bus_fixture.h"

namespace cb {

namespace {

constexpr int kFramesPerSecond = 60;

}  // namespace

class BusPhysics : public TripGround {
protected:
    float speed() { return glm::length(bus->rg->velocity()); }
    float z() { return bus->gameObject().position().z; }
    // Runs frames until `done` or `seconds` have passed.
    template <class Done>
    void runUntil(Done done, float seconds) {
        // The condition is tested before each frame, so one that already holds runs none. At 60
        // frames a second, 30 seconds cap the loop at 1800 frames. Reaching the cap raises no
        // failure, so a caller must check the outcome itself, as the ASSERT_GT after the red light
        // drive does.
        for (int i = 0; i < int(seconds * kFramesPerSecond) && !done(); ++i) engine.runFrames(1);
    }
};

TEST_F(BusPhysics, DrivingThroughARedLightBoxCountsOnce) {
    volume("Kirmizi", Vec3(0, 1.5f, 25), Vec3(8, 3, 2));
    bus->Gaz();
    runUntil([&] { return z() > 45; }, 30);
    ASSERT_GT(z(), 45);
    EXPECT_EQ(trip->Isikihlal, 10);
}

TEST_F(BusPhysics, StoppingInAnAlightingStopWithDoorsOpenLetsPassengersOffThenDrivingOutLeavesIt) {
    seat(6);
    // The zone's centre is at z 20 and it is 16 long, so it spans 12 to 28: braking from z 16 has
    // to halt the bus before 28 for durakta to hold.
    volume("Durakindir", Vec3(0, 1.5f, 20), Vec3(6, 3, 16));
    bus->Gaz();
    runUntil([&] { return z() > 16; }, 30);
    bus->GazdanCek();
    bus->Fren();
    runUntil([&] { return speed() < 0.05f; }, 10);
    EXPECT_TRUE(bus->durakta);
    EXPECT_TRUE(bus->inebilir);
    bus->FrendenCek();
    bus->KapiAc();
    engine.runFrames(kFramesPerSecond * 3 / 2);
    EXPECT_LT(bus->binmisyolcu.size(), 6u);
    EXPECT_FALSE(bus->inebilir);
    EXPECT_GT(trip->TasinanYolcu, 0);

    bus->Gaz();
    runUntil([&] { return z() > 45; }, 30);
    EXPECT_FALSE(bus->durakta);
}

TEST_F(BusPhysics, SwitchingAStopOffWhileInsideEndsTheStop) {
    Collider& stop = volume("Durak", Vec3(0, 1.5f, 0), Vec3(6, 3, 16));
    engine.runFrames(5);
    EXPECT_TRUE(bus->durakta);
    // The bus stays put, so the stop has to end through the deactivation and not through driving
    // out.
    stop.gameObject().setActive(false);
    engine.runFrames(2);
    EXPECT_FALSE(bus->durakta);
}

TEST_F(BusPhysics, ATrafficCarPushedIntoTheBusCountsOneAccident) {
    GameObject& car = scene().createObject("Car");
    car.setTag("Arac");
    car.setPosition(Vec3(5, 0.8f, 0));
    car.addComponent<Rigidbody>().isKinematic = true;
    car.addComponent<BoxCollider>().size = Vec3(1.8f, 1.5f, 4.2f);
    engine.runFrames(5);
    EXPECT_EQ(trip->kaza, 0);
    for (int i = 0; i < 60; ++i) {  // leans on the bus's side for a second
        // Moving 0.1 a frame from x 5, the car reaches 1.9 at i = 31 and stays pressed there for
        // the remaining frames. The contact lasts many steps, yet the total below must stay at a
        // single 25.
        car.setPosition(Vec3(std::max(1.9f, 5 - 0.1f * float(i)), 0.8f, 0));
        engine.runFrames(1);
    }
    EXPECT_EQ(trip->kaza, 25);
    EXPECT_EQ(bus->UyariText->text, "Kaza yaptınız! -25");
}

TEST_F(BusPhysics, TheBigMapFreezesAMovingBusAndClosingItResumesFromTheSameState) {
    bus->Gaz();
    runUntil([&] { return speed() > 8; }, 30);
    bus->BigMap();
    const Vec3 position = bus->gameObject().position();
    const Vec3 velocity = bus->rg->velocity();
    engine.runFrames(3 * kFramesPerSecond);
    EXPECT_EQ(bus->gameObject().position(), position);
    // The readout keeps showing the held velocity: 8.1 m/s would give int(40.5), so 40 kmh.
    EXPECT_EQ(bus->hiztext->text, std::to_string(int(5 * glm::length(velocity))) + " kmh");
    bus->MapKapat();
    // Compared before another frame runs, since the accelerator is still down and would change the
    // velocity.
    EXPECT_NEAR(glm::length(bus->rg->velocity() - velocity), 0, 1e-3f);
    engine.runFrames(kFramesPerSecond);
    EXPECT_GT(z(), position.z + 8);
}

}  // namespace cb

namespace cb {

// The same drive twice gives the same bus to the last bit: nothing in the bus's
// steps depends on anything but the inputs and the seed.
TEST(BusDeterminism, TheSameDriveTwiceEndsInTheSameState) {
    // Engine, preferences and scene are built anew in each call, so no state carries over from the
    // first drive to the second.
    auto drive = [] {
        Engine engine(EngineConfig{}, makeMemoryPrefs());
        registerGameScenes(engine);
        engine.loadScene(kFixtureTestGround);
        engine.runFrames(1);
        auto* bus = engine.scene()->findFirst<SimpleCarController>();
        bus->Gaz();
        engine.runFrames(300);
        engine.input().setAxis("Horizontal", 0.6f);
        engine.runFrames(200);
        bus->GazdanCek();
        bus->Fren();
        engine.runFrames(120);
        const GameObject& g = bus->gameObject();
        return std::make_pair(g.position(), g.rotation());
    };
    const auto first = drive(), second = drive();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Two buses that stood still would also match, so the drive must have covered some distance.
    EXPECT_GT(glm::length(first.first), 20);
}

}  // namespace cb
