// The forward sensor against the real physics world: which tags hold a car, the
// 5 m reach, and a held car that stays held until its ray is clear.
#include "traffic/algilama.h"

#include <gtest/gtest.h>

#include "traffic/arac_hareket.h"
#include "traffic_test_scene.h"
#include "world/traffic_builder.h"

namespace cb::test {
namespace {

class AlgilamaTest : public TrafficTest {
protected:
    AracHareket* car = nullptr;
    Algilama* sensor = nullptr;

    // A built car standing at the origin facing +z, with no path to follow.
    void SetUp() override {
        load([&](Scene& s) {
            TrafikAyar& pool = buildTrafficSettings(s, 1);
            GameObject* object = pool.takeCar();
            object->setActive(true);
            car = object->getComponent<AracHareket>();
        });
        sensor = car->gameObject().getComponentInChildren<Algilama>();
        ASSERT_NE(sensor, nullptr);
        step();
    }
    // A box 1 m deep whose near face is `ahead` metres in front of the sensor.
    GameObject& obstacle(const char* tag, float ahead, bool trigger = false) {
        GameObject& g = engine.scene()->createObject(tag);
        g.setTag(tag);
        g.setPosition(sensor->gameObject().position() + Vec3(0, 0, ahead + 0.5f));
        auto& box = g.addComponent<BoxCollider>();
        box.size = {2, 2, 1};
        box.isTrigger = trigger;
        return g;
    }
};

TEST_F(AlgilamaTest, TaggedObstaclesWithinReachHoldTheCar) {
    struct Case {
        const char* tag;
        bool trigger;
        float ahead;  // metres from the sensor
        bool held;
    };
    const Case cases[] = {
        {"Kirmizi", true, 3, true}, {"Player", false, 3, true},  {"Arac", false, 3, true},
        {"PlayerArka", false, 4.9f, true}, {"Arac", false, 5.1f, false}, {"Durak", true, 3, false},
    };
    for (const Case& c : cases) {
        car->Hareket();
        GameObject& g = obstacle(c.tag, c.ahead, c.trigger);
        step();
        EXPECT_EQ(car->gidebilir, !c.held) << c.tag << " at " << c.ahead;
        if (c.ahead < Algilama::kRange) {
            EXPECT_EQ(sensor->isikat.collider.get(), g.getComponent<BoxCollider>()) << c.tag;
            EXPECT_NEAR(sensor->isikat.distance, c.ahead, 0.01f);
        }
        g.setActive(false);
        step();
        EXPECT_TRUE(car->gidebilir) << "a clear ray lets it go";
        EXPECT_EQ(sensor->isikat.collider.get(), nullptr);
    }
}

TEST_F(AlgilamaTest, HeldCarSeeingAnUntaggedWallStaysHeldUntilTheRayIsClear) {
    GameObject& ahead = obstacle("Arac", 3);
    step();
    ASSERT_FALSE(car->gidebilir);
    ahead.setActive(false);
    GameObject& wall = obstacle("Untagged", 4);
    step(10);
    EXPECT_FALSE(car->gidebilir);
    EXPECT_EQ(car->gameObject().position(), Vec3(0));
    wall.setActive(false);
    step();
    EXPECT_TRUE(car->gidebilir);
}

TEST_F(AlgilamaTest, ObjectsOnTheIgnoreLayerAreNotSeen) {
    obstacle("Kirmizi", 2, true).setLayer(kLayerIgnoreRaycast);
    car->Dur();
    step();
    EXPECT_TRUE(car->gidebilir);
}

}  // namespace
}  // namespace cb::test
