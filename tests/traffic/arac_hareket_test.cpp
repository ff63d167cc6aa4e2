// A traffic car: the drive step (speed, turn, reach, wrap), the return when far
// from the bus, the crash with the bus, the hazard blink and the overlap rule.
#include "traffic/arac_hareket.h"

#include <gtest/gtest.h>

#include <cmath>

#include "traffic/rota_olusturucu.h"
#include "traffic_test_scene.h"
#include "world/materials.h"
#include "world/traffic_builder.h"

namespace cb::test {
namespace {

// 12 m/s over a fixed step of 0.02 s gives 0.24 m. In this file the name is a length, not a time.
constexpr float kStep = 12 * GameClock::kFixedStep;  // metres a car moves per physics step

// The waypoints are child objects in the order given, so hedefNumarasi 1 means the second point.
// The list is rebuilt only after the last child has been placed.
RotaOlusturucu& makePath(Scene& s, std::initializer_list<Vec3> points) {
    GameObject& root = s.createObject("Path");
    auto& path = root.addComponent<RotaOlusturucu>();
    for (Vec3 p : points) s.createObject("W", &root).setPosition(p);
    path.rebuildWaypoints();
    return path;
}

float yawOf(const GameObject& g) { return headingOf(g.forward()); }

class AracHareketTest : public TrafficTest {};

TEST_F(AracHareketTest, ReachCountsFromDistanceBeforeTheMove) {
    struct Case {
        float distance;  // metres to the target at the start of the step
        int target;      // target index after the step
    };
    // A waypoint counts as reached at 1 m or less, measured before moving. From 1.1 m the step
    // ends 0.86 m away, yet the target stays 1; a check after the move would have advanced it to
    // 2.
    for (const Case c : {Case{0.9f, 2}, Case{1.0f, 2}, Case{1.1f, 1}}) {
        AracHareket* car = nullptr;
        load([&](Scene& s) {
            RotaOlusturucu& path = makePath(s, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
            car = &makeBareCar(s, nullptr, {0, 0, 10 - c.distance});
            car->rotaScp = &path;
            car->hedefNumarasi = 1;
        });
        step();
        EXPECT_EQ(car->hedefNumarasi, c.target) << "at " << c.distance;
        // Both possible targets lie straight ahead on +z, so the car covers one full step whether
        // or not the target changed.
        EXPECT_NEAR(car->gameObject().position().z, 10 - c.distance + kStep, 1e-5f);
    }
}

TEST_F(AracHareketTest, MovesInThreeDimensionsAndTurnsPartOfTheWay) {
    AracHareket* car = nullptr;
    load([&](Scene& s) {
        RotaOlusturucu& path = makePath(s, {{30, 40, 0}});
        car = &makeBareCar(s, nullptr);
        car->rotaScp = &path;
    });
    step();
    const Vec3 p = car->gameObject().position();
    // The target is 50 m away, so the direction is (0.6, 0.8, 0) and the step adds 0.144 m in x
    // and 0.192 m in y. The car still faces +z at the start: it moves towards the target, not
    // along its own forward axis.
    EXPECT_NEAR(p.x, 0.6f * kStep, 1e-5f);
    EXPECT_NEAR(p.y, 0.8f * kStep, 1e-5f);
    // One step takes 0.02 s x 3 of the way from facing +z to facing the target.
    const Quat expected = glm::slerp(Quat(1, 0, 0, 0), lookRotation(Vec3(30, 40, 0) - p), 0.06f);
    // The dot product of two unit quaternions is 1 when they are the same rotation. The expected
    // turn aims from the position after the move, so the drive step must move first and turn
    // second.
    EXPECT_NEAR(glm::dot(car->gameObject().rotation(), expected), 1.0f, 1e-5f);
    EXPECT_EQ(car->hedefNumarasi, 0);
}

TEST_F(AracHareketTest, LastWaypointWrapsToTheFirstAndDrivesStraightBack) {
    AracHareket* car = nullptr;
    load([&](Scene& s) {
        RotaOlusturucu& path = makePath(s, {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}});
        car = &makeBareCar(s, nullptr, {20, 0, 20});
        car->rotaScp = &path;
        // The car stands exactly on its target, the last point, so the first step counts it as
        // reached and the index returns to 0.
        car->hedefNumarasi = 2;
    });
    step();
    EXPECT_EQ(car->hedefNumarasi, 0);
    step(60);
    const Vec3 p = car->gameObject().position();
    EXPECT_NEAR(p.x, p.z, 1e-3f);  // on the diagonal from (20, 20) to the origin
    // Sixty steps of 0.24 m make 14.4 m along the diagonal, about 10.2 m on each axis, which
    // brings x from 20 to below 10.
    EXPECT_LT(p.x, 10.0f);
    // Each step closes 6% of the remaining turn. After 60 steps about 0.94^60, or 2%, of the 135
    // degrees is left, some 3 degrees, well inside the tolerance.
    EXPECT_NEAR(yawOf(car->gameObject()), -135.0f, 15.0f);  // turned round towards the origin
}

TEST_F(AracHareketTest, HeldOrCrashedCarStandsStill) {
    for (const bool crashed : {false, true}) {
        AracHareket* car = nullptr;
        load([&](Scene& s) {
            RotaOlusturucu& path = makePath(s, {{0, 0, 50}});
            car = &makeBareCar(s, nullptr);
            car->rotaScp = &path;
            // The two runs isolate the flags: first gidebilir is false with no crash, then
            // gidebilir is true but kazali is set. Either one alone must stop the car.
            car->gidebilir = crashed;
            car->kazali = crashed;
        });
        step(5);
        EXPECT_EQ(car->gameObject().position(), Vec3(0));
    }
}

TEST_F(AracHareketTest, PooledOnlyBeyond230MetresAtTheEndOfTheFrame) {
    struct Case {
        float busX;  // metres; the car stands at the origin
        bool pooled;
    };
    // nextafter gives the smallest float above 230, so the pair pins down a strict comparison:
    // exactly 230 m stays on the road.
    for (const Case c : {Case{230.0f, false}, Case{std::nextafter(230.0f, 300.0f), true}}) {
        TrafikAyar* pool = nullptr;
        AracHareket* car = nullptr;
        load([&](Scene& s) {
            makeBus(s, {c.busX, 0, 0});
            pool = &s.createObject("Settings").addComponent<TrafikAyar>();
            // The car gets no path, so it stays at the origin and its distance to the bus is
            // simply busX.
            car = &makeBareCar(s, pool);
        });
        step();
        EXPECT_EQ(car->uzaklik, c.busX);
        EXPECT_EQ(car->gameObject().activeSelf(), !c.pooled) << c.busX;
        EXPECT_EQ(timesListed(*pool, car->gameObject()), c.pooled ? 1 : 0);
    }
}

// A car from the real car templates, taken out of its pool and on the road.
class BuiltCarTest : public AracHareketTest {
protected:
    TrafikAyar* pool = nullptr;
    GameObject* bus = nullptr;
    AracHareket* car = nullptr;

    void SetUp() override {
        load([&](Scene& s) {
            // At 20 m the bus is well within 230 m, so the distance rule does not send the car
            // back to the pool during these tests.
            bus = &makeBus(s, {0, 0, 20});
            pool = &buildTrafficSettings(s, 1);
        });
        // As a spawner would place it.
        GameObject* object = pool->takeCar();
        object->setActive(true);
        car = object->getComponent<AracHareket>();
        // The car needs its pool here to be returned to it; the tests below count its entries in
        // this very pool.
        car->trafikAyarScp = pool;
        step();
    }
};

TEST_F(BuiltCarTest, TwoHitsScheduleTwoRemovalsWhileThePoolListsTheCarOnce) {
    ASSERT_TRUE(car->audioSource);
    // The hook is called directly, so the test sets the moment of the hit itself and needs no
    // physical contact.
    car->onCollisionEnter(Collision{bus});
    EXPECT_FALSE(car->gidebilir);
    EXPECT_TRUE(car->kazali);
    EXPECT_TRUE(car->LeftSignalOn && car->RightSignalOn);
    const auto& shots = car->audioSource->oneShots;
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, car->korna);
    EXPECT_EQ(shots[1].clip, car->crash);
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.8f);
    EXPECT_FLOAT_EQ(shots[1].volumeScale, 0.8f);

    runFor(1);
    car->onCollisionEnter(Collision{bus});
    // The clock now stands 4.9 s after the first hit. Removal comes 5 s after a hit, and the
    // second hit, at 1 s, does not postpone the first removal.
    runFor(3.9f);
    EXPECT_TRUE(car->gameObject().activeSelf());

    runFor(0.15f);
    GameObject& object = car->gameObject();
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(timesListed(*pool, object), 1);
    // The flags are cleared on the way into the pool, so a car taken out again can drive and does
    // not blink.
    EXPECT_TRUE(car->gidebilir);
    EXPECT_FALSE(car->kazali);
    EXPECT_FALSE(car->LeftSignalOn || car->RightSignalOn);

    // Placed again before the second removal falls due: that removal takes it off the road.
    ASSERT_EQ(pool->takeCar(), &object);
    object.setActive(true);
    // This passes 6 s after the first hit, when the removal scheduled by the second one falls due.
    // Returning to the pool did not cancel it.
    runFor(1);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(timesListed(*pool, object), 1);
}

TEST_F(BuiltCarTest, OnlyTheBusCausesACrash) {
    GameObject& wall = engine.scene()->createObject("Wall");
    car->onCollisionEnter(Collision{&wall});
    EXPECT_TRUE(car->gidebilir);
    EXPECT_FALSE(car->kazali);
    EXPECT_TRUE(car->audioSource->oneShots.empty());
    EXPECT_FALSE(engine.delayed().isScheduled(*car, "AracSil"));
}

TEST_F(BuiltCarTest, HazardLightsFollowTheTriangleWave) {
    // Without the size checks, the loops below would pass on empty lists without testing a lamp.
    ASSERT_EQ(car->solrender.size(), 2u);
    ASSERT_EQ(car->sagrender.size(), 2u);
    car->LeftSignalOn = true;
    car->RightSignalOn = true;
    Assets& assets = engine.assets();
    struct Case {
        float time;  // seconds of game time
        float level;
    };
    // The level rises from 0 to 1 in half a second and falls back in the next half, once per
    // second. At 3.75 s the wave is 0.75 s into its cycle, on the way down, hence 0.5. These times
    // are exact in binary, so the emission can be compared without a tolerance.
    for (const Case c : {Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{1.0f, 0.0f}, Case{3.75f, 0.5f}}) {
        // Time is set by hand and lateUpdate called directly, since a whole frame would move the
        // clock past the chosen moment.
        engine.clock().time = c.time;
        car->lateUpdate();
        for (const RefList<MeshRenderer>* side : {&car->solrender, &car->sagrender})
            for (const Ref<MeshRenderer>& r : *side) {
                const Material* m = r->material.get();
                ASSERT_NE(m, nullptr);
                EXPECT_NE(m, &signalOnMat(assets)) << "each lamp blinks on its own copy";
                EXPECT_EQ(m->color, signalOnMat(assets).color);
                EXPECT_EQ(m->emission, (Color{c.level, c.level, c.level, c.level})) << "at " << c.time;
            }
    }
    EXPECT_EQ(signalOnMat(assets).emission, (Color{1, 0.55f, 0.05f, 1})) << "the shared material is untouched";

    car->SinyalKapat();
    // Compared by address: switching off drops the lamp's own blinking copy and puts the shared
    // off material back.
    for (const Ref<MeshRenderer>& r : car->solrender) EXPECT_EQ(r->material.get(), &signalOffMat(assets));
}

TEST_F(BuiltCarTest, BrakeLightsShowWhetherTheCarIsHeld) {
    ASSERT_EQ(car->frenrender.size(), 2u);
    Assets& assets = engine.assets();
    car->Dur();
    EXPECT_FALSE(car->gidebilir);
    // Brake lamps, unlike the blinking ones, use the shared materials themselves, so the address
    // tells which state is shown.
    for (const Ref<MeshRenderer>& r : car->frenrender) EXPECT_EQ(r->material.get(), &brakeLightOnMat(assets));
    car->Hareket();
    EXPECT_TRUE(car->gidebilir);
    for (const Ref<MeshRenderer>& r : car->frenrender) EXPECT_EQ(r->material.get(), &brakeLightOffMat(assets));
}

TEST_F(BuiltCarTest, OverlappingCarGoesToThePoolButNotTheOneItHit) {
    GameObject* other = &makeBareCar(*engine.scene(), pool).gameObject();
    auto* otherCollider = &other->addComponent<BoxCollider>();
    GameObject& kerb = engine.scene()->createObject("Kerb");
    auto& kerbCollider = kerb.addComponent<BoxCollider>();

    // Neither the kerb, which has no AracHareket, nor the bus may be sent away by the overlap
    // rule, whichever hook reports the contact.
    car->onTriggerEnter(kerbCollider);
    car->onCollisionStay(Collision{bus});
    EXPECT_TRUE(other->activeSelf());
    EXPECT_TRUE(bus->activeSelf());

    car->onTriggerEnter(*otherCollider);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(timesListed(*pool, *other), 1);
    // The car sent away in this step does not answer with its own hook.
    other->getComponent<AracHareket>()->onTriggerEnter(*car->gameObject().getComponent<BoxCollider>());
    EXPECT_TRUE(car->gameObject().activeSelf());

    // The only built car was taken out in SetUp, so the car just sent away is the one the pool has
    // to give. It then goes through the same rule by way of the collision hook.
    ASSERT_EQ(pool->takeCar(), other);
    other->setActive(true);
    car->onCollisionStay(Collision{other});
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(timesListed(*pool, *other), 1);
}

TEST_F(AracHareketTest, TwoCarsPlacedOnOneSpotLeaveOneOnTheRoad) {
    TrafikAyar* pool = nullptr;
    load([&](Scene& s) { pool = &buildTrafficSettings(s, 2); });
    std::vector<GameObject*> placed;
    for (int i = 0; i < 2; ++i) {
        GameObject* car = pool->takeCar();
        // The cars stand 0.5 m apart, less than a car's length, so they overlap. Here the physics
        // steps report the contact, not a direct call.
        car->setPosition({0, 0, 0.5f * float(i)});
        car->setActive(true);
        car->getComponent<AracHareket>()->trafikAyarScp = pool;
        placed.push_back(car);
    }
    step(3);
    // The sum of the two flags leaves open which car goes; it only demands that they do not both
    // remove each other.
    const int onRoad = placed[0]->activeSelf() + placed[1]->activeSelf();
    EXPECT_EQ(onRoad, 1);
    ASSERT_EQ(pool->HavuzAraclari.size(), 1u);
    EXPECT_FALSE(pool->HavuzAraclari[0]->activeSelf());
}

}  // namespace
}  // namespace cb::test
