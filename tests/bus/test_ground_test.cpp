/*
 * Checks the bus that load() puts on the test ground. The first two tests look at its parts and
 * sounds before running any frames of their own, while the last lets the physics run and then
 * checks that the bus stands still and level.
 */
#include "bus_fixture.h"

namespace cb {

TEST_F(TestGround, BusIsLiveWithWalkingPointsFirst) {
    load();
    GameObject& root = bus->gameObject();
    EXPECT_EQ(SimpleCarController::player.get(), &root);
    EXPECT_TRUE(root.compareTag("Player"));
    // The walking points are looked up by child index, so anything inserted before them breaks
    // this order.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(root.child(i)->name(), "WalkPoint" + std::to_string(i));
    EXPECT_EQ(bus->rg.get(), root.getComponent<Rigidbody>());
    EXPECT_EQ(bus->axleInfos.size(), 2u);
    EXPECT_EQ(bus->koltuklar.size(), 20u);
}

TEST_F(TestGround, RightAfterStartOnlyTheEngineLoopIsAudibleAtIdlePitch) {
    load();
    const std::vector<AudioSource*> sources = bus->gameObject().getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 5u);
    int audible = 0;
    // Counting over all five sources also catches a sound that starts by mistake, which checking
    // the engine loop alone would miss.
    for (AudioSource* s : sources) audible += s->isAudible() ? 1 : 0;
    EXPECT_EQ(audible, 1);
    EXPECT_TRUE(audio->m_busSound->isAudible());
    EXPECT_EQ(audio->m_busSound->clip, audio->busSound);
    EXPECT_EQ(audio->m_busSound->volume, 1);
    EXPECT_EQ(audio->m_busSound->pitch, 0.5f);
}

}  // namespace cb

namespace cb {

TEST_F(TestGround, BusSettlesLevelOnItsFourWheelsAtRoadLevel) {
    load();
    // Two seconds for the suspension to come to rest before height, tilt and speed are measured.
    engine.runFrames(120);
    GameObject& root = bus->gameObject();
    for (WheelCollider* w : {bus->axleInfos[0].leftWheel.get(), bus->axleInfos[0].rightWheel.get(),
                             bus->axleInfos[1].leftWheel.get(), bus->axleInfos[1].rightWheel.get()})
        EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(root.position().y, 0, 0.05f);
    EXPECT_GT(root.up().y, 0.999f);
    EXPECT_LT(glm::length(bus->rg->velocity()), 0.05f);
}

}  // namespace cb
