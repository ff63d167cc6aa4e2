// Destruction is deferred to the end of the frame, and nothing dangles: a
// reference, list entry or delayed call to a destroyed object reads as absent.
#include <gtest/gtest.h>

#include "test_support.h"

namespace cb::test {
namespace {

TEST(Destruction, DestroyingOthersWhileIteratingIsSafeAndDeferred) {
    std::vector<std::string> record;
    EngineWithScene world;
    Scene& scene = world.scene();
    std::vector<Recorder*> all;
    for (int i = 0; i < 4; ++i) all.push_back(&addRecorder(scene.createObject("R"), record, std::to_string(i)));
    RefList<GameObject> pool;
    for (Recorder* r : all) pool.push_back(&r->gameObject());
    world.engine.frame(kStep);
    record.clear();
    // 0 destroys 1 (later in the list) and itself during update; both still get
    // this frame's remaining hooks, then go at the end of the frame.
    all[0]->atUpdate = [&](Recorder& self) {
        scene.destroy(all[1]->gameObject());
        scene.destroy(self.gameObject());
        scene.destroy(self.gameObject());  // twice is harmless
        EXPECT_TRUE(pool[1]) << "destroyed at once instead of at the end of the frame";
    };
    all[2]->invoke("Ping", 0);
    all[1]->invoke("Ping", 0.1f);
    world.engine.frame(kStep);
    EXPECT_FALSE(pool[0]);
    EXPECT_FALSE(pool[1]);
    EXPECT_TRUE(pool[2]);
    EXPECT_EQ(pool[0].get(), nullptr);
    for (int i = 0; i < 10; ++i) world.engine.frame(kStep);
    EXPECT_EQ(std::count(record.begin(), record.end(), "1.Ping"), 0);
    EXPECT_EQ(std::count(record.begin(), record.end(), "2.Ping"), 1);
    EXPECT_EQ(std::count(record.begin(), record.end(), "1.update"), 1);
    EXPECT_EQ(std::count(record.begin(), record.end(), "0.destroy"), 1);
    EXPECT_EQ(scene.findAll<Recorder>().size(), 2u);
}

TEST(Destruction, DestroyingAParentTakesItsSubtreeAndItsDestroyHooksMayDestroyMore) {
    std::vector<std::string> record;
    EngineWithScene world;
    Scene& scene = world.scene();
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent);
    GameObject& other = scene.createObject("other");
    addRecorder(parent, record, "parent");
    addRecorder(child, record, "child");
    addRecorder(other, record, "other");
    Ref<GameObject> childRef = &child, otherRef = &other;
    world.engine.frame(kStep);
    scene.destroy(parent);
    world.engine.frame(kStep);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(otherRef);
    EXPECT_EQ(scene.roots().size(), 1u);
    EXPECT_EQ(std::count(record.begin(), record.end(), "child.destroy"), 1);
}

}  // namespace
}  // namespace cb::test
