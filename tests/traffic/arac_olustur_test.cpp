// The spawner's cycle: first run on the first frame, the spawn window with its
// bounds, the empty pool, the period of 0, and what a placed car is handed.
#include "traffic/arac_olustur.h"

#include <gtest/gtest.h>

#include "traffic/rota_olusturucu.h"
#include "traffic_test_scene.h"

namespace cb::test {
namespace {

class AracOlusturTest : public TrafficTest {
protected:
    TrafikAyar* pool = nullptr;
    AracOlustur* spawner = nullptr;
    RotaOlusturucu* path = nullptr;
    GameObject* bus = nullptr;
    std::vector<GameObject*> cars;

    // A window from 60 to 150 m, a spawner at waypoint 2 of a path at the origin,
    // and `poolSize` bare cars in the pool.
    void build(float busDistance, int poolSize, int period = 1) {
        cars.clear();
        load([&](Scene& s) {
            bus = &makeBus(s, {busDistance, 0, 0});
            GameObject& settings = s.createObject("Settings");
            pool = &settings.addComponent<TrafikAyar>();
            pool->MinimumUzaklik = 60;
            pool->MaximumUzaklik = 150;
            pool->OlusturmaSüresi = period;
            GameObject& root = s.createObject("Path");
            path = &root.addComponent<RotaOlusturucu>();
            for (float z : {-30.0f, -10.0f, 0.0f, 10.0f}) s.createObject("W", &root).setPosition({0, 0, z});
            spawner = &root.child(2)->addComponent<AracOlustur>();
            spawner->TrafikAyarlari = &settings;
            path->rebuildWaypoints();
            for (int i = 0; i < poolSize; ++i) {
                GameObject& car = makeBareCar(s, nullptr, {500, 0, 500}).gameObject();
                car.setActive(false);
                pool->HavuzAraclari.push_back(&car);
                cars.push_back(&car);
            }
        });
    }
    int placed() const { return static_cast<int>(cars.size() - pool->HavuzAraclari.size()); }
};

TEST_F(AracOlusturTest, PlacesOneCarPerRunOnlyInsideTheWindow) {
    struct Case {
        float busDistance;  // metres
        std::vector<int> placedAfterRuns;  // after the first frame, then after each further second
    };
    const Case cases[] = {
        {100, {1, 2, 3, 3}},
        {40, {0, 0, 0, 0}},
        {200, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        build(c.busDistance, 3);
        step();
        for (size_t run = 0; run < c.placedAfterRuns.size(); ++run) {
            if (run > 0) runFor(1);
            EXPECT_EQ(placed(), c.placedAfterRuns[run]) << "bus at " << c.busDistance << ", run " << run;
        }
        EXPECT_EQ(spawner->DogruUzaklik, c.busDistance == 100);
        EXPECT_EQ(spawner->uzaklik, c.busDistance);
    }
}

TEST_F(AracOlusturTest, PlacedCarStartsAtTheSpawnerHeadingForItsWaypoint) {
    build(100, 1);
    GameObject& car = *cars[0];
    car.setEulerAngles({0, 33, 0});
    AracHareket& hareket = *car.getComponent<AracHareket>();
    hareket.kazali = true;
    step();
    ASSERT_TRUE(car.activeSelf());
    EXPECT_EQ(car.position(), Vec3(0));
    EXPECT_NEAR(car.eulerAngles().y, 33, 1e-3f);  // rotation and flags are left as they were
    EXPECT_TRUE(hareket.kazali);
    EXPECT_EQ(hareket.rotaScp.get(), path);
    EXPECT_EQ(hareket.hedefNumarasi, 2);
    EXPECT_EQ(hareket.trafikAyarScp.get(), pool);
    EXPECT_EQ(spawner->aracHareketScp.get(), &hareket);
    EXPECT_EQ(spawner->OlusturmaSüresi, 1);
}

TEST_F(AracOlusturTest, EmptyPoolStillUpdatesTheWindowFlag) {
    build(100, 0);
    step();
    EXPECT_TRUE(spawner->DogruUzaklik);
    bus->setPosition({200, 0, 0});
    runFor(1);
    EXPECT_FALSE(spawner->DogruUzaklik);
}

TEST_F(AracOlusturTest, PeriodZeroMeasuresEveryFrame) {
    build(100, 0, 0);
    for (int frame = 0; frame < 5; ++frame) {
        const float d = 70.0f + float(frame);
        bus->setPosition({d, 0, 0});
        step();
        EXPECT_EQ(spawner->uzaklik, d) << "frame " << frame;
    }
}

TEST_F(AracOlusturTest, BusExactlyOnABoundKeepsTheEarlierDecision) {
    struct Case {
        float before, onBound;  // metres: the first run, then the second
        int placedBySecondRun;
    };
    const Case cases[] = {
        {100, 150, 2}, {100, 60, 2},  // inside, then on a bound: still placing
        {200, 150, 0}, {40, 60, 0},   // outside, then on a bound: still not
    };
    for (const Case& c : cases) {
        build(c.before, 2);
        step();
        bus->setPosition({c.onBound, 0, 0});
        runFor(1);
        EXPECT_EQ(placed(), c.placedBySecondRun) << c.before << " then " << c.onBound;
    }
}

}  // namespace
}  // namespace cb::test
