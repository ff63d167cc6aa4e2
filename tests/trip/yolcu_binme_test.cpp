// Waiting passengers: who turns, who starts walking, the walk through the three
// walking points to a seat, and the 15 s removal of a passenger left behind.
#include <gtest/gtest.h>

#include "trip/yolcu_animator.h"
#include "trip/yolcu_binme.h"
#include "trip_test_scene.h"

namespace cb::test {
namespace {

class WaitingPassengers : public TripTest {
protected:
    StandInBus bus;
    GameObject* female = nullptr;
    GameObject* untagged = nullptr;

    void SetUp() override {
        load([this](Scene& scene) {
            bus = makeStandInBus(scene, Vec3(0, 0, 0));
            female = &passengerTemplate(scene, "FemaleYolcu");
            untagged = &passengerTemplate(scene, "Untagged");
        });
        step();
    }
    // Both components are needed: the helpers below read the walking state from one and the target
    // index from the other.
    static GameObject& passengerTemplate(Scene& scene, const char* tag) {
        GameObject& t = scene.createTemplate(tag);
        t.setTag(tag);
        t.addComponent<YolcuBinme>();
        t.addComponent<YolcuAnimator>();
        return t;
    }
    // A passenger standing at (x, 0, z) facing `yaw`, started.
    Ref<GameObject> passenger(float x, float z, float yaw = 0, GameObject* original = nullptr) {
        GameObject& p = scene().instantiate(original ? *original : *female, Vec3(x, 0, z), fromEuler(Vec3(0, yaw, 0)));
        step();
        return &p;
    }
    static bool walking(const Ref<GameObject>& p) { return p->getComponent<YolcuAnimator>()->walking; }
    static int target(const Ref<GameObject>& p) { return p->getComponent<YolcuBinme>()->hedefIndex; }
    // Relies on the walking points being the first three children of the bus, ahead of the seats.
    Vec3 walkingPoint(size_t i) const { return bus.root->child(i)->position(); }
    // Cosine of the angle between the passenger's forward direction and the point: 1 is straight
    // at it, and 0.999 is within about 2.6 degrees.
    static float facing(const Ref<GameObject>& p, Vec3 point) {
        return glm::dot(p->forward(), glm::normalize(point - p->position()));
    }
    void atStop(bool doorsOpen) {
        bus.car->durakta = true;
        bus.car->kapilar = doorsOpen;
    }
    size_t seated() const { return bus.car->binmisyolcu.size(); }
};

TEST_F(WaitingPassengers, ClosedDoorsTurnEveryoneButNobodyWalks) {
    Ref<GameObject> near = passenger(5, 4, 180);
    Ref<GameObject> far = passenger(40, -30, 90);
    const Vec3 nearStart = near->position();
    step(30);
    // The passenger at (5, 0, 4) looks along -z while the point lies along -x, so the value starts
    // near 0 and stays there unless it turns.
    EXPECT_LT(facing(near, walkingPoint(0)), 0.5f) << "not at a stop: nobody turns";
    atStop(false);
    step(30);
    EXPECT_FALSE(walking(near));
    EXPECT_FALSE(walking(far));
    EXPECT_EQ(near->position(), nearStart);
    EXPECT_GT(facing(near, walkingPoint(0)), 0.999f);
    EXPECT_GT(facing(far, walkingPoint(0)), 0.999f) << "turns however far away it is";
}

TEST_F(WaitingPassengers, OnlyThoseWithinEightMetresOfTheWalkingPointStart) {
    // Walking point 0 is at (1.5, 0, 4).
    Ref<GameObject> inside = passenger(9.4f, 4);   // 7.9 m
    Ref<GameObject> outside = passenger(9.5f, 4);  // 8 m: not below 8
    atStop(true);
    step();
    EXPECT_TRUE(walking(inside));
    EXPECT_FALSE(walking(outside));
    EXPECT_EQ(inside->getComponent<YolcuAnimator>()->triggers.front(), "Yurume");
}

TEST_F(WaitingPassengers, WalkerPassesTheThreePointsAndIsSeatedInTheFrameItVanishes) {
    Ref<GameObject> p = passenger(6, 4);
    atStop(true);
    int lastTarget = 0;
    for (int frame = 0; frame < 60 * 14 && p; ++frame) {
        step();
        // Checked again because the passenger may vanish during this very step. As long as it
        // exists, nobody may be seated yet.
        if (p) {
            EXPECT_GE(target(p), lastTarget);
            lastTarget = target(p);
            EXPECT_EQ(seated(), 0u);
        }
    }
    EXPECT_FALSE(p) << "reached the third walking point in under 14 s";
    // Index 2 is the third walking point; together with the check in the loop this shows that the
    // target never moved backwards.
    EXPECT_EQ(lastTarget, 2);
    ASSERT_EQ(seated(), 1u);
    EXPECT_EQ(bus.car->binmisyolcu[0]->name(), "SeatedF");
}

TEST_F(WaitingPassengers, DoorsClosingAfterTheStartStillLetTheWalkerBoard) {
    Ref<GameObject> walker = passenger(6, 4);
    atStop(true);
    step();
    bus.car->kapilar = false;
    // Stands about 4.6 m from the first walking point, well within reach, so only the closed doors
    // hold it back.
    Ref<GameObject> late = passenger(6, 3);
    runFor(12);
    EXPECT_FALSE(walker);
    EXPECT_EQ(seated(), 1u);
    EXPECT_TRUE(late);
    EXPECT_FALSE(walking(late));
}

TEST_F(WaitingPassengers, LeftBehindWalkerGoesStraightOnAndIsRemovedFifteenSecondsAfterItsStart) {
    Ref<GameObject> p = passenger(6, 4);
    atStop(true);
    step();
    // Taken after the frame in which walking began, since the 15 s are counted from that start.
    const float started = engine.clock().time;
    bus.car->durakta = false;
    const Quat heading = p->rotation();
    const int index = target(p);
    // Stops at 14.9 s after the start, just before the removal; the further 0.2 s below crosses
    // the limit.
    runFor(14.9f - (engine.clock().time - started));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rotation(), heading) << "no longer steered";
    EXPECT_EQ(target(p), index);
    EXPECT_GT(glm::distance(p->position(), Vec3(6, 0, 4)), 15.0f) << "kept walking";
    runFor(0.2f);
    EXPECT_FALSE(p);
    EXPECT_EQ(seated(), 0u);
}

TEST_F(WaitingPassengers, PassengerWithAnotherTagVanishesUnseated) {
    // It walks and vanishes like the others, but no seated figure is added for a tag that is
    // neither female nor male.
    Ref<GameObject> p = passenger(6, 4, 0, untagged);
    atStop(true);
    runFor(12);
    EXPECT_FALSE(p);
    EXPECT_EQ(seated(), 0u);
}

TEST_F(WaitingPassengers, FullBusSeatsNobodyMore) {
    for (int i = 0; i < 4; ++i) bus.car->YolcuOturtf();
    ASSERT_EQ(seated(), 4u);
    Ref<GameObject> p = passenger(6, 4);
    atStop(true);
    runFor(12);
    EXPECT_FALSE(p);
    EXPECT_EQ(seated(), 4u);
}

}  // namespace
}  // namespace cb::test
