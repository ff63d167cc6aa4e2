// Finding components by type keeps up with the scene after the first query:
// later additions (copies included) in creation order, switched-off and destroyed
// components left out, derived types found through their base.
#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "test_support.h"

namespace cb::test {
namespace {

TEST(SceneFind, ByTypeFollowsAdditionsSwitchesAndDestruction) {
    std::vector<std::string> record;
    EngineWithScene world;
    Scene& scene = world.scene();
    Recorder& first = addRecorder(scene.createObject("first"), record, "first");
    EXPECT_EQ(scene.findAll<Collider>().size(), 0u);
    EXPECT_EQ(scene.findFirst<Recorder>(), &first);

    GameObject& crate = scene.createObject("crate");
    auto& box = crate.addComponent<BoxCollider>();
    GameObject& prefab = scene.createTemplate("prefab");
    addRecorder(prefab, record, "copy");
    Recorder* copy = scene.instantiate(prefab).getComponent<Recorder>();
    EXPECT_EQ(scene.findAll<Collider>(), std::vector<Collider*>{&box});
    EXPECT_EQ(scene.findAll<Recorder>(), (std::vector<Recorder*>{&first, copy}));

    first.gameObject().setActive(false);
    EXPECT_EQ(scene.findFirst<Recorder>(), copy);
    first.gameObject().setActive(true);
    scene.destroy(copy->gameObject());
    world.engine.frame(kStep);
    EXPECT_EQ(scene.findAll<Recorder>(), std::vector<Recorder*>{&first});
    EXPECT_EQ(scene.findFirst<Recorder>(), &first);
}

}  // namespace
}  // namespace cb::test
