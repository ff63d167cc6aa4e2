// What the traffic builders make: pooled cars of several bodies and paints whose
// lamps, sensor and colliders belong to each car itself, paths in the given order,
// and spawners standing on the waypoint they were asked for.
#include "world/traffic_builder.h"

#include <gtest/gtest.h>

#include <set>

#include "traffic/algilama.h"
#include "traffic/arac_olustur.h"
#include "traffic/rota_olusturucu.h"
#include "traffic_test_scene.h"
#include "world/materials.h"

namespace cb::test {
namespace {

// Climbs the parent chain starting at g itself, so root counts as being under itself. A null g
// skips the loop and gives false, so a lamp reference that was never set fails the expectation
// instead of being dereferenced.
bool isUnder(const GameObject* g, const GameObject& root) {
    for (; g; g = g->parent())
        if (g == &root) return true;
    return false;
}

class TrafficBuilderTest : public TrafficTest {};

TEST_F(TrafficBuilderTest, PoolCarsAreCompleteVariedAndOwnTheirParts) {
    constexpr int kPool = 10;
    TrafikAyar* pool = nullptr;
    // No step follows the load, so the cars are inspected as the builder left them, before a first
    // frame has run.
    load([&](Scene& s) { pool = &buildTrafficSettings(s, kPool); });
    ASSERT_EQ(pool->HavuzAraclari.size(), size_t(kPool));
    EXPECT_EQ(pool->MinimumUzaklik, kTrafficMinimumUzaklik);
    EXPECT_EQ(pool->MaximumUzaklik, kTrafficMaximumUzaklik);
    EXPECT_EQ(pool->OlusturmaSüresi, kTrafficOlusturmaSuresi);
    Assets& assets = engine.assets();

    // Sets collapse repeats, so their sizes count distinct values. Lengths are compared as exact
    // floats: two bodies of equal length count once, however different they look.
    std::set<float> lengths;
    std::set<const Material*> paints;
    std::set<const GameObject*> distinct;
    for (const Ref<GameObject>& ref : pool->HavuzAraclari) {
        GameObject& car = *ref;
        SCOPED_TRACE(car.name());
        distinct.insert(&car);
        EXPECT_FALSE(car.activeSelf());
        EXPECT_EQ(car.tag(), "Arac");
        auto* body = car.getComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        const auto boxes = car.getComponents<BoxCollider>();
        ASSERT_EQ(boxes.size(), 2u);
        // Two bools differ only when exactly one is true, so either box may be the trigger. The
        // equal sizes checked next are what let the later lines use boxes[0] without knowing which
        // one it is.
        EXPECT_NE(boxes[0]->isTrigger, boxes[1]->isTrigger) << "one solid, one trigger";
        EXPECT_EQ(boxes[0]->size, boxes[1]->size);
        lengths.insert(boxes[0]->size.z);
        paints.insert(car.findChild("body")->getComponent<MeshRenderer>()->material.get());

        auto* hareket = car.getComponent<AracHareket>();
        ASSERT_NE(hareket, nullptr);
        // The loop takes the addresses of the three fields, so each pass reads the reference held
        // by this car. Passing true includes inactive objects, which matters because the pooled
        // car is itself inactive.
        for (const Ref<GameObject>* lamps : {&hareket->FrenLight, &hareket->SolSinyal, &hareket->SagSinyal}) {
            EXPECT_TRUE(isUnder(lamps->get(), car)) << "copied cars point at their own lamps";
            EXPECT_EQ((*lamps)->getComponentsInChildren<MeshRenderer>(true).size(), 2u);
        }
        // Materials are compared by address: unlike the lamps, they are shared, and each car must
        // point at the one instance the asset store hands out.
        EXPECT_EQ(hareket->frenlightOn.get(), &brakeLightOnMat(assets));
        EXPECT_EQ(hareket->lrsignalOff.get(), &signalOffMat(assets));
        for (auto* lamp : car.findChild("Farlar")->getComponentsInChildren<MeshRenderer>(true))
            EXPECT_EQ(lamp->material.get(), &carLightMat(assets));
        EXPECT_NE(car.getComponent<AudioSource>(), nullptr);
        ASSERT_TRUE(hareket->korna && hareket->crash);
        EXPECT_FALSE(hareket->korna->samples.empty());
        EXPECT_FALSE(hareket->crash->samples.empty());

        GameObject* sensor = car.findChild("Sensor");
        ASSERT_NE(sensor, nullptr);
        EXPECT_NE(sensor->getComponent<Algilama>(), nullptr);
        // Half the box length is the reach of a centred box, so a car 5 m long needs its sensor
        // more than 2.5 m ahead.
        EXPECT_GT(sensor->localPosition().z, boxes[0]->size.z / 2) << "the ray starts clear of the car's own shapes";
    }
    // A pool listing one car twice would still have size 10, but only 9 distinct addresses.
    EXPECT_EQ(distinct.size(), size_t(kPool));
    EXPECT_GE(lengths.size(), 4u) << "several body types";
    EXPECT_GE(paints.size(), 4u) << "several paints";
}

TEST_F(TrafficBuilderTest, PathKeepsTheWaypointOrderAndSpawnersStandOnTheirWaypoint) {
    const std::vector<Vec3> points{{0, 0, 0}, {10, 0, 0}, {10, 1, 10}, {0, 0, 10}};
    RotaOlusturucu* path = nullptr;
    AracOlustur* spawner = nullptr;
    TrafikAyar* settings = nullptr;
    load([&](Scene& s) {
        settings = &buildTrafficSettings(s, 0);
        path = &buildTrafficPath(s, points);
        spawner = &buildSpawner(s, *path, 2, *settings);
    });
    // The test never rebuilds the waypoint list itself, so it must be filled by the time the load
    // returns. The assertion also guards the indexing below.
    ASSERT_EQ(path->rotaObjeleri.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(path->rotaObjeleri[i]->position(), points[i]);
    EXPECT_EQ(spawner->gameObject().siblingIndex(), 2);
    EXPECT_EQ(&spawner->gameObject(), path->rotaObjeleri[2].get());
    EXPECT_EQ(spawner->TrafikAyarlari.get(), &settings->gameObject());
}

}  // namespace
}  // namespace cb::test
