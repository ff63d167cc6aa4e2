// The hook order of the frame loop, recorded once from load to destruction,
// trigger and collision hooks included.
#include <gtest/gtest.h>

#include "test_support.h"

namespace cb::test {
namespace {

TEST(Lifecycle, HooksRunInTheDocumentedOrder) {
    std::vector<std::string> record;
    Recorder* a = nullptr;
    EngineWithScene world([&record, &a](Scene& scene) {
        GameObject& objectA = scene.createObject("A");
        GameObject& b = scene.createObject("B");
        b.setActive(false);
        addRecorder(b, record, "B");
        // Switching B on inside A's on-load runs B's on-load at once.
        a = &addRecorder(objectA, record, "A");
        a->atLoad = [&b](Recorder&) { b.setActive(true); };
        // A rides a kinematic body inside C's trigger box.
        objectA.addComponent<Rigidbody>().isKinematic = true;
        objectA.addComponent<BoxCollider>();
        GameObject& c = scene.createObject("C");
        c.addComponent<BoxCollider>().isTrigger = true;
        addRecorder(c, record, "C");
        // E falls onto F's solid box, well above the ground.
        GameObject& f = scene.createObject("F");
        f.setPosition({0, 50, 10});
        f.addComponent<BoxCollider>().size = {4, 1, 4};
        addRecorder(f, record, "F");
        GameObject& e = scene.createObject("E");
        e.setPosition({0, 51, 10});
        e.addComponent<Rigidbody>();
        e.addComponent<BoxCollider>();
        addRecorder(e, record, "E");
    });
    Scene& scene = world.scene();
    // An object created during a frame starts before its first frame hook.
    a->atUpdate = [&](Recorder& self) {
        self.atUpdate = nullptr;
        // Added to an active object, a component loads at once: configure it first.
        GameObject& d = scene.createObject("D");
        d.setActive(false);
        addRecorder(d, record, "D");
        d.setActive(true);
    };
    world.engine.frame(kStep);
    a->atLateUpdate = [&](Recorder& self) {
        self.atLateUpdate = nullptr;
        scene.destroy(self.gameObject());
    };
    world.engine.frame(kStep);

    const std::vector<std::string> expected = {
        // loading: every on-load before any on-start
        "B.load", "B.enable", "A.enable", "C.load", "C.enable", "F.load", "F.enable", "E.load", "E.enable",
        // frame 1
        "B.start", "A.start", "C.start", "F.start", "E.start",
        "B.fixed", "A.fixed", "C.fixed", "F.fixed", "E.fixed",
        // after the world step, both sides of each contact
        "C.triggerEnter:A", "A.triggerEnter:C", "E.collisionEnter:F", "F.collisionEnter:E",
        "B.update", "A.update", "D.load", "D.enable", "C.update", "F.update", "E.update",
        "D.start",
        "B.late", "A.late", "C.late", "F.late", "E.late", "D.late",
        // frame 2: A destroys itself after the frame
        "B.fixed", "A.fixed", "C.fixed", "F.fixed", "E.fixed", "D.fixed",
        "C.triggerStay:A", "A.triggerStay:C", "E.collisionStay:F", "F.collisionStay:E",
        "B.update", "A.update", "C.update", "F.update", "E.update", "D.update",
        "B.late", "A.late", "C.late", "F.late", "E.late", "D.late",
        // the trigger hears A leave as A switches off
        "A.disable", "C.triggerExit:A", "A.destroy",
    };
    // A's own load is first of all: it is what switches B on.
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.front(), "A.load");
    EXPECT_EQ(std::vector<std::string>(record.begin() + 1, record.end()), expected);
}

// Within one walk of a hook, a component runs if it is on when the walk reaches
// its place in creation order: switched on ahead of the walk it runs, switched
// off ahead of it it is skipped, and one switched off behind it moves nobody's
// turn.
TEST(Lifecycle, SwitchingDuringAWalkCountsWhereTheWalkIs) {
    std::vector<std::string> record;
    EngineWithScene world;
    Scene& scene = world.scene();
    std::vector<Recorder*> r;
    for (const char* label : {"A", "B", "C", "D", "E"})
        r.push_back(&addRecorder(scene.createObject(label), record, label));
    world.engine.frame(kStep);
    r[3]->gameObject().setActive(false);
    r[1]->atUpdate = [&](Recorder& self) {
        self.atUpdate = nullptr;
        r[0]->gameObject().setActive(false);
        r[3]->gameObject().setActive(true);
        r[4]->gameObject().setActive(false);
    };
    record.clear();
    world.engine.frame(kStep);
    world.engine.frame(kStep);
    std::vector<std::string> updates;
    std::copy_if(record.begin(), record.end(), std::back_inserter(updates),
                 [](const std::string& s) { return s.ends_with(".update"); });
    EXPECT_EQ(updates, (std::vector<std::string>{"A.update", "B.update", "C.update", "D.update",  // frame 1
                                                 "B.update", "C.update", "D.update"}));
}

TEST(Lifecycle, SceneLoadReplacesEverythingAtTheEndOfTheFrame) {
    std::vector<std::string> record;
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.registerScene(1, [&record](Scene& s) { addRecorder(s.createObject("old"), record, "old"); });
    engine.registerScene(2, [&record](Scene& s) { addRecorder(s.createObject("new"), record, "new"); });
    engine.loadScene(1);
    Ref<GameObject> old = &engine.scene()->findFirst<Recorder>()->gameObject();
    engine.scene()->findFirst<Recorder>()->atUpdate = [&engine](Recorder&) { engine.loadScene(2); };
    engine.frame(kStep);
    EXPECT_FALSE(old);
    EXPECT_EQ(engine.scene()->buildIndex(), 2);
    const std::vector<std::string> tail(record.end() - 6, record.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"old.update", "old.late", "old.disable", "old.destroy", "new.load",
                                              "new.enable"}));
}

}  // namespace
}  // namespace cb::test
