#include "bus_fixture.h"

namespace cb {

TEST_F(TestGround, BusIsLiveWithWalkingPointsFirstAndFiveSoundSources) {
    load();
    GameObject& root = bus->gameObject();
    EXPECT_EQ(SimpleCarController::player.get(), &root);
    EXPECT_TRUE(root.compareTag("Player"));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(root.child(i)->name(), "WalkPoint" + std::to_string(i));
    EXPECT_EQ(bus->rg.get(), root.getComponent<Rigidbody>());
    EXPECT_EQ(bus->axleInfos.size(), 2u);
    EXPECT_EQ(bus->koltuklar.size(), 20u);
    EXPECT_EQ(root.getComponents<AudioSource>().size(), 5u);
    EXPECT_EQ(audio->m_busSound->volume, 1);
    EXPECT_EQ(audio->m_busSound->pitch, 0.5f);
}

}  // namespace cb
