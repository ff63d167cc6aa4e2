// The Bullet world: bodies, drag, teleports, trigger and collision hooks, ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include "log_lines.h"
#include "physics_support.h"
#include "platform/core/fields.h"

namespace cb::test {
namespace {

// Drives small scenes through whole engine frames and checks the physics from outside, by
// transforms, velocities, hook counts and ray hits. A test builds its scene in the EngineWithScene
// callback, or adds to it afterwards, then calls runSteps, where one frame of kStep advances the
// world by one step. Changes made between steps are the main subject: some must show at once,
// others at the next step or at the end of the frame. Objects are fetched again through roots()
// and findAll() by position, so the order in which a scene creates them is part of each test.
void runSteps(EngineWithScene& w, int steps) {
    for (int i = 0; i < steps; ++i) w.engine.frame(kStep);
}

// The cube is 1 m wide, so at rest its centre is 0.5 above the ground. The 2.5 m fall takes about
// 0.7 s of the 3 s run, which leaves time for the speed to die down.
TEST(PhysicsWorld, BoxFallsOntoTheGroundPlaneAndRests) {
    EngineWithScene w([](Scene& s) { addCubeBody(s, "Crate", Vec3(0, 3, 0), true); });
    runSteps(w, 150);
    GameObject* crate = w.scene().findFirst<Rigidbody>()->gameObject().scene().roots()[0];
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(crate->getComponent<Rigidbody>()->velocity()), 0.05f);
}

// A scene with no bodies (the menus) makes no world; a body added later, after
// frames without one, gets a world and is stepped from then on.
TEST(PhysicsWorld, TheWorldIsMadeWhenTheFirstBodyJoins) {
    EngineWithScene w;
    runSteps(w, 5);
    EXPECT_FALSE(w.scene().hasPhysics());
    Rigidbody& rb = addCubeBody(w.scene(), "Crate", Vec3(0, 3, 0), true);
    // The world exists as soon as the body is added, before any step has run.
    EXPECT_TRUE(w.scene().hasPhysics());
    runSteps(w, 150);
    EXPECT_NEAR(rb.gameObject().position().y, 0.5f, 0.02f);
}

TEST(PhysicsWorld, LinearDragShrinksVelocityByOnePlusDragTimesStep) {
    EngineWithScene w([](Scene& s) {
        Rigidbody& rb = addCubeBody(s, "Puck", Vec3(0, 5, 0));
        rb.drag = 1;
        rb.setVelocity(Vec3(10, 0, 0));
    });
    Rigidbody* rb = w.scene().findFirst<Rigidbody>();
    runSteps(w, 1);
    // With a drag of 1 and a step of 0.02 s this is 10 / 1.02, about 9.804. The cube floats, so
    // nothing else changes its speed.
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 1.0f * kStep), 1e-4f);
    // Drag is a plain field written between steps, and the next step must already use the new
    // value: with none left, the speed stays at 9.804.
    rb->drag = 0;
    runSteps(w, 1);
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 1.0f * kStep), 1e-4f);
}

TEST(PhysicsWorld, WritingTheTransformTeleportsAndClearsVelocity) {
    EngineWithScene w([](Scene& s) { addCubeBody(s, "Crate", Vec3(0, 50, 0), true); });
    Rigidbody* rb = w.scene().findFirst<Rigidbody>();
    runSteps(w, 30);
    // Thirty steps of gravity give about -5.9 m/s, enough to show below that the old speed is gone
    // and not merely small.
    ASSERT_LT(rb->velocity().y, -5.0f);
    rb->gameObject().setPosition(Vec3(7, 20, 0));
    runSteps(w, 1);
    EXPECT_NEAR(rb->gameObject().position().x, 7.0f, 1e-4f);
    EXPECT_NEAR(rb->gameObject().position().y, 20.0f, 0.01f);  // one step of gravity from rest
    // Had the fall carried over, this would be near -6; one step from rest gives about -0.196.
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-3f);
}

TEST(PhysicsWorld, TeleportThenVelocityStartsThereAtThatVelocity) {
    EngineWithScene w([](Scene& s) { addCubeBody(s, "Crate", Vec3(0, 50, 0)); });
    Rigidbody* rb = w.scene().findFirst<Rigidbody>();
    rb->setVelocity(Vec3(0, 0, -3));
    runSteps(w, 10);
    // The quaternion takes w first, so this is no rotation.
    rb->teleport(Vec3(5, 10, 0), Quat(1, 0, 0, 0));
    // The velocity is cleared inside teleport, without waiting for a step. That is why the new
    // velocity has to be set after the teleport and not before it.
    EXPECT_EQ(rb->velocity(), Vec3(0));
    rb->setVelocity(Vec3(2, 0, 0));
    runSteps(w, 1);
    // One step at 2 m/s from the new place gives 5.04. The z check below shows that nothing of the
    // old -3 m/s is left.
    EXPECT_NEAR(rb->gameObject().position().x, 5 + 2 * kStep, 1e-4f);
    EXPECT_NEAR(rb->gameObject().position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

TEST(PhysicsWorld, SwitchingToKinematicFollowsTheTransform) {
    EngineWithScene w([](Scene& s) { addCubeBody(s, "Crate", Vec3(0, 5, 0), true); });
    Rigidbody* rb = w.scene().findFirst<Rigidbody>();
    // The body is already falling when it is switched, so leftover speed or gravity would show in
    // the height checked below.
    runSteps(w, 5);
    rb->isKinematic = true;
    runSteps(w, 1);
    for (int i = 1; i <= 10; ++i) {
        rb->gameObject().setPosition(Vec3(0.1f * float(i), 5, 0));
        runSteps(w, 1);
    }
    EXPECT_NEAR(rb->gameObject().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->gameObject().position().y, 5.0f, 1e-5f);  // no gravity on a kinematic body
    // Nobody sets this velocity: 0.1 m in each 0.02 s step is reported as 5 m/s.
    EXPECT_NEAR(rb->velocity().x, 0.1f / kStep, 1e-2f);        // the speed of its moves
}

TEST(PhysicsWorld, TimeScaleZeroFreezesBodies) {
    EngineWithScene w([](Scene& s) { addCubeBody(s, "Crate", Vec3(0, 50, 0), true); });
    Rigidbody* rb = w.scene().findFirst<Rigidbody>();
    runSteps(w, 10);
    const Vec3 position = rb->gameObject().position();
    const Vec3 velocity = rb->velocity();
    w.engine.clock().timeScale = 0;
    runSteps(w, 20);
    // Exact equality is meant, since frames at time scale zero must not touch the body at all.
    EXPECT_EQ(rb->gameObject().position(), position);
    EXPECT_EQ(rb->velocity(), velocity);
    w.engine.clock().timeScale = 1;
    runSteps(w, 1);
    // Only one step of gravity is added. If the 20 frozen frames had been saved up as time to
    // catch up on, the speed would change by about 4 m/s.
    EXPECT_NEAR(rb->velocity().y, velocity.y - 9.81f * kStep, 1e-3f);
}

// A pose or velocity that is not finite, or a place beyond the world's limit, is
// refused with one log line: the body stays as the last step left it.
TEST(PhysicsWorld, BadPosesAndVelocitiesAreRefusedAndLogged) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        bool kinematic;
        std::function<void(Rigidbody&)> move;
        std::string logged;  // empty: the move is taken
    };
    // The common ending of the placement refusals; a refused velocity has its own text in the
    // table.
    const std::string refused = ": not finite, or outside the world; it stays where it was";
    // The expected text shows rotations as x, y, z, w, so Quat(1, 0, 0, 0) appears as (0, 0, 0,
    // 1), and a single NaN in the rotation turns up in all four numbers. A value of 1e30 is finite
    // and fails on the world limit alone, whereas 10 m inside that limit is accepted.
    const Case cases[] = {
        {"NaN position", false, [&](Rigidbody& rb) { rb.gameObject().setPosition(Vec3(kNaN, 5, 0)); },
         "cannot be placed at (NaN, 5, 0) with rotation (0, 0, 0, 1)" + refused},
        {"far position", false, [](Rigidbody& rb) { rb.gameObject().setPosition(Vec3(1e30f, 5, 0)); },
         "cannot be placed at (1E+30, 5, 0) with rotation (0, 0, 0, 1)" + refused},
        {"NaN turn", false, [&](Rigidbody& rb) { rb.teleport(Vec3(1, 5, 0), Quat(kNaN, 0, 0, 0)); },
         "cannot be placed at (1, 5, 0) with rotation (NaN, NaN, NaN, NaN)" + refused},
        {"far teleport", false, [](Rigidbody& rb) { rb.teleport(Vec3(0, 5, -2 * kWorldLimit), Quat(1, 0, 0, 0)); },
         "cannot be placed at (0, 5, -200000) with rotation (0, 0, 0, 1)" + refused},
        {"infinite velocity", false, [&](Rigidbody& rb) { rb.setVelocity(Vec3(0, kInf, 0)); },
         "cannot move at (0, Infinity, 0); it keeps its velocity"},
        {"kinematic NaN", true, [&](Rigidbody& rb) { rb.gameObject().setPosition(Vec3(0, 5, kNaN)); },
         "cannot be placed at (0, 5, NaN) with rotation (0, 0, 0, 1)" + refused},
        {"near the limit", false, [](Rigidbody& rb) { rb.teleport(Vec3(kWorldLimit - 10, 5, 0), Quat(1, 0, 0, 0)); },
         ""},
    };
    for (const Case& c : cases) {
        // The cube floats, so a refused move leaves it at exactly (0, 5, 0) and the checks below
        // can compare without a tolerance.
        EngineWithScene w([&](Scene& s) { addCubeBody(s, "Crate", Vec3(0, 5, 0)).isKinematic = c.kinematic; });
        Rigidbody* rb = w.scene().findFirst<Rigidbody>();
        runSteps(w, 2);
        // Listening starts after the scene has settled, so only lines caused by the move are
        // caught. Declared after w, it takes its sink off the log before the engine goes.
        const LogLines log(w.engine.log());
        c.move(*rb);
        // Two steps, so that a refusal repeated on each step would give a second line and fail.
        runSteps(w, 2);
        if (c.logged.empty()) {
            EXPECT_EQ(log.lines(), std::vector<std::string>()) << c.what;
            // This place belongs to the one accepted case in the table; another accepted move
            // would need its own expected position.
            EXPECT_EQ(rb->gameObject().position(), Vec3(kWorldLimit - 10, 5, 0)) << c.what;
            continue;
        }
        EXPECT_EQ(log.lines(), std::vector<std::string>{"PHYSICS: \"Crate\" " + c.logged}) << c.what;
        // For the cases that wrote the transform, this also shows that the bad value was replaced
        // there by the body's last good place.
        EXPECT_EQ(rb->gameObject().position(), Vec3(0, 5, 0)) << c.what;
        EXPECT_EQ(rb->velocity(), Vec3(0)) << c.what;
    }
}

TEST(PhysicsRaycast, RaysFromNowhereHitNothing) {
    EngineWithScene w([](Scene& s) { addBox(s.createObject("Wall"), Vec3(100)); });
    runSteps(w, 1);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Each ray has one bad part: origin, direction, length, and lastly an origin that is finite
    // but absurdly far away.
    const std::tuple<Vec3, Vec3, float> rays[] = {
        {Vec3(kNaN, 0, 0), Vec3(0, -1, 0), 10}, {Vec3(0, 500, 0), Vec3(kNaN, -1, 0), 1000},
        {Vec3(0, 500, 0), Vec3(0, -1, 0), kNaN}, {Vec3(2e30f, 0, 0), Vec3(-1, 0, 0), 1e31f},
    };
    for (auto [origin, direction, distance] : rays) {
        RaycastHit hit;
        EXPECT_FALSE(w.scene().physics().raycast(origin, direction, distance, hit)) << printValue(origin);
    }
    RaycastHit hit;
    // The same downward ray with sound numbers does hit the 100 m box, so the misses above come
    // from the bad values and not from an empty world.
    EXPECT_TRUE(w.scene().physics().raycast(Vec3(0, 500, 0), Vec3(0, -1, 0), 1000, hit)) << "the wall is there";
}

// A body crossing a trigger: both sides hear one enter, a stay on every step in
// between, and one exit.
TEST(PhysicsTriggers, BodyDrivenThroughTriggerGetsEnterStaysExit) {
    // At 5 m/s the cube moves 0.1 m a step. Its front reaches the gate when its centre is at -1,
    // after about 20 steps, and its back leaves at +1 after about 40, so 80 steps cover the whole
    // crossing.
    EngineWithScene w([](Scene& s) {
        GameObject& gate = s.createObject("Gate");
        gate.setPosition(Vec3(0, 2, 0));
        addBox(gate, Vec3(1, 3, 3), true);
        gate.addComponent<ContactLog>();
        Rigidbody& rb = addCubeBody(s, "Bus", Vec3(-3, 2, 0));
        rb.gameObject().addComponent<ContactLog>();
        rb.setVelocity(Vec3(5, 0, 0));
    });
    auto logs = w.scene().findAll<ContactLog>();
    ContactLog& gate = *logs[0];
    ContactLog& bus = *logs[1];
    int enterStep = -1, exitStep = -1;
    for (int step = 0; step < 80; ++step) {
        runSteps(w, 1);
        // Keeps the first step on which the count is seen, because the count itself stays above
        // zero from then on.
        if (enterStep < 0 && bus.count("enter:Gate")) enterStep = step;
        if (exitStep < 0 && bus.count("exit:Gate")) exitStep = step;
    }
    ASSERT_GE(enterStep, 0);
    ASSERT_GT(exitStep, enterStep);
    EXPECT_EQ(bus.count("enter:Gate"), 1);
    EXPECT_EQ(bus.count("exit:Gate"), 1);
    // Neither the entering step nor the leaving step has a stay: entering on step 20 and leaving
    // on step 41 would give 20 stays.
    EXPECT_EQ(bus.count("stay:Gate"), exitStep - enterStep - 1);
    EXPECT_GT(bus.count("stay:Gate"), 10);
    EXPECT_EQ(gate.count("enter:Bus"), 1);
    EXPECT_EQ(gate.count("stay:Bus"), bus.count("stay:Gate"));
    EXPECT_EQ(gate.count("exit:Bus"), 1);
    EXPECT_EQ(bus.count("hit:Gate"), 0);  // triggers never collide
    EXPECT_NEAR(bus.gameObject().getComponent<Rigidbody>()->velocity().x, 5.0f, 1e-3f);  // nor push
}

// A body of two boxes hears one enter and one exit for a trigger both boxes
// cross; the trigger hears each box.
TEST(PhysicsTriggers, ABodyHearsATriggerOnceWhateverItsBoxes) {
    EngineWithScene w([](Scene& s) {
        GameObject& box = s.createObject("Kirmizi");
        box.setPosition(Vec3(0, 2, 0));
        addBox(box, Vec3(1, 3, 3), true);
        box.addComponent<ContactLog>();
        Rigidbody& rb = addCubeBody(s, "Player", Vec3(-3, 2, 0));
        // The second box trails the first by 1 m, or 10 steps. The body's single exit therefore
        // has to wait until the rear box is out too.
        GameObject& tail = s.createObject("Rear", &rb.gameObject());
        tail.setLocalPosition(Vec3(-1, 0, 0));
        addBox(tail, Vec3(1));
        rb.gameObject().addComponent<ContactLog>();
        rb.setVelocity(Vec3(5, 0, 0));
    });
    runSteps(w, 80);
    ContactLog& light = *w.scene().roots()[0]->getComponent<ContactLog>();
    ContactLog& bus = *w.scene().roots()[1]->getComponent<ContactLog>();
    EXPECT_EQ(bus.count("enter:Kirmizi"), 1);
    EXPECT_EQ(bus.count("exit:Kirmizi"), 1);
    EXPECT_EQ(light.count("enter:Player"), 1);
    // The trigger is given the collider that touched it, so the child box is reported under its
    // own object's name and not the body's.
    EXPECT_EQ(light.count("enter:Rear"), 1);
    EXPECT_EQ(light.count("exit:Rear"), 1);
}

// Leaving the world while inside ends the overlap for the side that stays, however
// the other side leaves.
TEST(PhysicsTriggers, SwitchingEitherSideOffInsideGivesExit) {
    struct Case {
        const char* what;
        std::function<void(Scene&, GameObject& gate, GameObject& bus)> leave;
        // Tells which side leaves, and so which log is left to read.
        bool gateLeaves;
    };
    const std::vector<Case> cases = {
        {"trigger object off", [](Scene&, GameObject& gate, GameObject&) { gate.setActive(false); }, true},
        {"trigger component off", [](Scene&, GameObject& gate, GameObject&) { gate.getComponent<BoxCollider>()->setEnabled(false); }, true},
        {"trigger destroyed", [](Scene& s, GameObject& gate, GameObject&) { s.destroy(gate); }, true},
        {"body object off", [](Scene&, GameObject&, GameObject& bus) { bus.setActive(false); }, false},
        {"body component off", [](Scene&, GameObject&, GameObject& bus) { bus.getComponent<Rigidbody>()->setEnabled(false); }, false},
        {"body destroyed", [](Scene& s, GameObject&, GameObject& bus) { s.destroy(bus); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cube starts inside the gate and floats there, so the overlap can end only through
        // the change each case makes.
        EngineWithScene w([](Scene& s) {
            GameObject& gate = s.createObject("Gate");
            gate.setPosition(Vec3(0, 2, 0));
            addBox(gate, Vec3(4), true);
            gate.addComponent<ContactLog>();
            addCubeBody(s, "Bus", Vec3(0, 2, 0)).gameObject().addComponent<ContactLog>();
        });
        GameObject& gate = *w.scene().roots()[0];
        GameObject& bus = *w.scene().roots()[1];
        // Only the side that stays is asked, because the other may be destroyed along with its
        // log.
        ContactLog& stays = *(c.gateLeaves ? bus : gate).getComponent<ContactLog>();
        const std::string other = c.gateLeaves ? "Gate" : "Bus";
        runSteps(w, 3);
        ASSERT_EQ(stays.count("enter:" + other), 1);
        c.leave(w.scene(), gate, bus);
        runSteps(w, 1);  // destruction waits for the end of the frame
        // Taken after the step in which the other side left; from here on not one more stay may
        // come.
        const int staysBefore = stays.count("stay:" + other);
        runSteps(w, 3);
        EXPECT_EQ(stays.count("exit:" + other), 1);
        EXPECT_EQ(stays.count("stay:" + other), staysBefore);
        EXPECT_EQ(stays.count("enter:" + other), 1);
    }
}

// Switches off the listed objects from inside its exit hook, so other bodies leave the world while
// hooks are being delivered. It only borrows the pointers; the scene owns the objects.
struct SwitchOffOnExit final : Component {
    CB_COMPONENT(SwitchOffOnExit)
    std::vector<GameObject*> victims;
    int exits = 0;
    void onTriggerExit(Collider&) override {
        ++exits;
        for (GameObject* v : victims) v->setActive(false);
    }
};

// A hook may switch bodies off while the world rebuilds after a change; the
// rebuild's exits are heard once it is done.
TEST(PhysicsTriggers, HooksDuringARebuildMaySwitchBodiesOff) {
    EngineWithScene w([](Scene& s) {
        GameObject& gate = s.createObject("Gate");
        gate.setPosition(Vec3(0, 2, 0));
        addBox(gate, Vec3(4), true);
        auto& hook = addCubeBody(s, "Bus", Vec3(0, 2, 0)).gameObject().addComponent<SwitchOffOnExit>();
        // The cars stand from x = 10 to x = 22, 3 m apart and clear of the gate, so they take no
        // part in the overlap and leave only through the hook.
        for (int i = 0; i < 5; ++i) hook.victims.push_back(&addCubeBody(s, "Car", Vec3(float(10 + 3 * i), 2, 0)).gameObject());
    });
    runSteps(w, 2);
    GameObject& gate = *w.scene().roots()[0];
    gate.addComponent<Rigidbody>().isKinematic = true;  // the trigger now rides on a body of its own
    gate.getComponent<BoxCollider>()->size = Vec3(0.2f);  // and no longer reaches the bus
    runSteps(w, 3);
    EXPECT_EQ(w.scene().findFirst<SwitchOffOnExit>()->exits, 1);
    // The five cars are switched off and findAll passes over them, which leaves the bus's body and
    // the gate's new one.
    EXPECT_EQ(w.scene().findAll<Rigidbody>().size(), 2u);
}

TEST(PhysicsTriggers, ReenablingATriggerInsideEntersAgain) {
    EngineWithScene w([](Scene& s) {
        GameObject& box = s.createObject("Kirmizi");
        addBox(box, Vec3(4), true);
        box.setPosition(Vec3(0, 2, 0));
        // Switched off before the first step, so the first enter comes from switching it on and
        // not from building the scene.
        box.setActive(false);
        addCubeBody(s, "Bus", Vec3(0, 2, 0)).gameObject().addComponent<ContactLog>();
    });
    GameObject& box = *w.scene().roots()[0];
    ContactLog& bus = *w.scene().findFirst<ContactLog>();
    // The counts add up over both cycles, so the second one fails if the earlier overlap is
    // remembered and no new enter is sent.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        box.setActive(true);
        runSteps(w, 2);
        EXPECT_EQ(bus.count("enter:Kirmizi"), cycle);
        box.setActive(false);
        runSteps(w, 2);
        EXPECT_EQ(bus.count("exit:Kirmizi"), cycle);
    }
}

// A trigger switched back on is heard and hit as it is then, whatever happened
// to it while it was off.
TEST(PhysicsTriggers, ATriggerSwitchedBackOnIsAsItIsThen) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> whileOff;
        int homeEnters, awayEnters;  // bodies at its first place and 10 m along
        const char* seen;            // by a ray from between them towards the far one
    };
    // Home counts one enter from before the switch, so 2 means it was entered again. The number
    // after @ is the distance in tenths of a metre from z = 5: Away's front at 9.5 gives 45, the
    // moved box's front at 9 gives 40. The grown box reaches from -11 to 11, so the ray starts
    // inside it and sees Away.
    const Case cases[] = {
        {"left alone", [](GameObject&) {}, 2, 0, "Away@45"},
        {"moved", [](GameObject& g) { g.setPosition(Vec3(0, 2, 10)); }, 1, 1, "Kirmizi@40"},
        {"grown", [](GameObject& g) { g.getComponent<BoxCollider>()->size = Vec3(2, 2, 22); }, 2, 1, "Away@45"},
        {"made solid", [](GameObject& g) { g.getComponent<BoxCollider>()->isTrigger = false; }, 1, 0, "Away@45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWithScene w([](Scene& s) {
            GameObject& box = s.createObject("Kirmizi");
            addBox(box, Vec3(2), true);
            box.setPosition(Vec3(0, 2, 0));
            addCubeBody(s, "Home", Vec3(0, 2, 0)).gameObject().addComponent<ContactLog>();
            addCubeBody(s, "Away", Vec3(0, 2, 10)).gameObject().addComponent<ContactLog>();
        });
        GameObject& box = *w.scene().roots()[0];
        runSteps(w, 2);
        box.setActive(false);
        // Steps run while the box is off, so the old overlap has ended before the change is made.
        runSteps(w, 2);
        c.whileOff(box);
        box.setActive(true);
        runSteps(w, 2);
        const auto logs = w.scene().findAll<ContactLog>();
        EXPECT_EQ(logs[0]->count("enter:Kirmizi"), c.homeEnters);
        EXPECT_EQ(logs[1]->count("enter:Kirmizi"), c.awayEnters);
        RaycastHit hit;
        ASSERT_TRUE(w.scene().physics().raycast(Vec3(0, 2, 5), Vec3(0, 0, 1), 20, hit));
        EXPECT_EQ(hit.collider->gameObject().name() + "@" + std::to_string(int(std::lround(hit.distance * 10))), c.seen);
    }
}

// Static trigger boxes (no body at all) still meet each other, also when one is
// moved there by hand.
TEST(PhysicsTriggers, StaticTriggersMeetEachOther) {
    EngineWithScene w([](Scene& s) {
        for (const char* name : {"Durak", "Kirmizi"}) {
            GameObject& g = s.createObject(name);
            addBox(g, Vec3(2), true);
            g.addComponent<ContactLog>();
        }
        // Both boxes are created at the same spot, so one is moved 30 m away before any step can
        // see them touch.
        s.roots()[1]->setPosition(Vec3(30, 0, 0));
    });
    GameObject& stop = *w.scene().roots()[0];
    GameObject& light = *w.scene().roots()[1];
    runSteps(w, 5);
    EXPECT_TRUE(stop.getComponent<ContactLog>()->counts.empty());
    // The boxes reach 1 m to each side, so centres 1.5 apart overlap by 0.5 and centres 2.5 apart
    // leave a gap of 0.5.
    light.setPosition(Vec3(1.5f, 0, 0));
    runSteps(w, 5);
    EXPECT_EQ(stop.getComponent<ContactLog>()->count("enter:Kirmizi"), 1);
    EXPECT_EQ(light.getComponent<ContactLog>()->count("enter:Durak"), 1);
    light.setPosition(Vec3(2.5f, 0, 0));
    runSteps(w, 5);
    EXPECT_EQ(stop.getComponent<ContactLog>()->count("exit:Kirmizi"), 1);
    EXPECT_EQ(light.getComponent<ContactLog>()->count("exit:Durak"), 1);
}

// Traffic cars are moved by their transforms: their bodies and triggers must meet
// static trigger boxes and each other's triggers, but never their own parts.
TEST(PhysicsTriggers, KinematicCarsMeetStaticTriggersAndEachOther) {
    // Builds a kinematic car with a solid box and, on a child, a trigger of the same size; the log
    // on the root hears for both. The return type is spelled out because a deduced one would be a
    // value and not a reference.
    auto car = [](Scene& s, const std::string& name, Vec3 at) -> GameObject& {
        GameObject& g = s.createObject(name);
        g.setPosition(at);
        g.addComponent<Rigidbody>().isKinematic = true;
        addBox(g, Vec3(2, 1.5f, 4));
        GameObject& sensor = s.createObject("Overlap", &g);
        addBox(sensor, Vec3(2, 1.5f, 4), true);
        g.addComponent<ContactLog>();
        return g;
    };
    EngineWithScene w([&](Scene& s) {
        GameObject& light = s.createObject("Kirmizi");
        light.setPosition(Vec3(0, 1, 20));
        addBox(light, Vec3(4, 3, 1), true);
        light.addComponent<ContactLog>();
        car(s, "CarA", Vec3(0, 1, 0));
        car(s, "CarB", Vec3(0, 1, 40));
    });
    GameObject& carA = *w.scene().roots()[1];
    GameObject& carB = *w.scene().roots()[2];
    ContactLog& light = *w.scene().roots()[0]->getComponent<ContactLog>();
    ContactLog& a = *carA.getComponent<ContactLog>();
    ContactLog& b = *carB.getComponent<ContactLog>();
    // Stops with A's front near z = 39, inside B's back at 38, and with A's own back well past the
    // light, so its exits there are complete. The cap of 200 steps keeps the loop finite; about
    // 185 are needed.
    for (int i = 0; i < 200 && carA.position().z < 37; ++i) {
        carA.setPosition(carA.position() + Vec3(0, 0, 0.2f));
        runSteps(w, 1);
    }
    EXPECT_GE(a.count("enter:Kirmizi"), 1);  // its body and its trigger both touched the box
    EXPECT_EQ(a.count("exit:Kirmizi"), a.count("enter:Kirmizi"));
    EXPECT_EQ(light.count("enter:CarA"), 1);
    EXPECT_EQ(light.count("enter:Overlap"), 1);
    // The sums are checked because both cars call their sensor Overlap.
    EXPECT_EQ(a.count("enter:CarB") + a.count("enter:Overlap"), 2);  // B's body and B's trigger
    EXPECT_EQ(b.count("enter:CarA") + b.count("enter:Overlap"), 2);
    EXPECT_EQ(a.count("hit:CarB"), 0);  // kinematic pairs never collide
    // A's own sensor could only appear here as Overlap, and the exact sum of 2 above already rules
    // that out.
    for (const auto& [key, n] : a.counts) EXPECT_EQ(key.find("CarA"), std::string::npos) << key;
}

// A transform-moved box driven into a resting body: one collision enter on each side.
TEST(PhysicsCollisions, KinematicBoxMovedIntoBodyEntersOnce) {
    EngineWithScene w([](Scene& s) {
        GameObject& car = s.createObject("Arac");
        car.setPosition(Vec3(-3, 2, 0));
        car.addComponent<Rigidbody>().isKinematic = true;
        addBox(car, Vec3(1));
        car.addComponent<ContactLog>();
        Rigidbody& bus = addCubeBody(s, "Player", Vec3(0, 2, 0));
        bus.mass = 12000;
        bus.gameObject().addComponent<ContactLog>();
    });
    GameObject& car = *w.scene().roots()[0];
    ContactLog& carLog = *car.getComponent<ContactLog>();
    ContactLog& busLog = *w.scene().roots()[1]->getComponent<ContactLog>();
    // The faces meet at x = -1. The limit lies halfway between the moves to -1.0 and -0.9, so
    // rounding cannot add or drop a move, and the car ends 0.1 m into the bus's first place.
    while (car.position().x < -0.95f) {
        car.setPosition(car.position() + Vec3(0.1f, 0, 0));
        runSteps(w, 1);
    }
    // The car now stands still while the bus is free to move off, and no second enter may come
    // from this.
    runSteps(w, 10);
    EXPECT_EQ(busLog.count("hit:Arac"), 1);
    EXPECT_EQ(carLog.count("hit:Player"), 1);
    EXPECT_GT(busLog.gameObject().getComponent<Rigidbody>()->velocity().x, 0.0f);  // pushed away
    // The collision handed to a hook names the other side's collider, here the car's box as the
    // bus hears it.
    EXPECT_EQ(busLog.lastCollision.collider, car.getComponent<BoxCollider>());
}

TEST(PhysicsCollisions, RestingOnAStaticBoxEntersOnceThenStays) {
    EngineWithScene w([](Scene& s) {
        GameObject& kerb = s.createObject("Kerb");
        kerb.setPosition(Vec3(0, 0.5f, 0));
        addBox(kerb, Vec3(4, 1, 4));
        kerb.addComponent<ContactLog>();
        addCubeBody(s, "Crate", Vec3(0, 2, 0), true).gameObject().addComponent<ContactLog>();
    });
    runSteps(w, 100);
    ContactLog& kerb = *w.scene().roots()[0]->getComponent<ContactLog>();
    ContactLog& crate = *w.scene().roots()[1]->getComponent<ContactLog>();
    EXPECT_EQ(crate.count("hit:Kerb"), 1);
    EXPECT_EQ(kerb.count("hit:Crate"), 1);
    // The half-metre drop takes about 16 of the 100 steps, so more than 50 touches allows for
    // settling but not for a contact that keeps being lost.
    EXPECT_GT(crate.count("touch:Kerb"), 50);
    EXPECT_NEAR(crate.gameObject().position().y, 1.5f, 0.02f);
}

// Boxes placed after the world's first steps are found by bodies as those built
// with the scene are.
TEST(PhysicsCollisions, AStaticBoxSwitchedOnLaterHoldsABodyUp) {
    EngineWithScene w([](Scene& s) {
        GameObject& kerb = s.createObject("Kerb");
        kerb.setPosition(Vec3(0, 0.5f, 0));
        addBox(kerb, Vec3(4, 1, 4));
        kerb.setActive(false);
        addCubeBody(s, "Crate", Vec3(0, 3, 0), true).gameObject().addComponent<ContactLog>();
    });
    // Three steps lower the crate only a few centimetres, so its underside is still far above the
    // kerb's top at 1 m when the kerb appears.
    runSteps(w, 3);
    w.scene().roots()[0]->setActive(true);
    runSteps(w, 100);
    ContactLog& crate = *w.scene().roots()[1]->getComponent<ContactLog>();
    EXPECT_EQ(crate.count("hit:Kerb"), 1);
    // The kerb's top at 1 m plus half the crate gives 1.5; a kerb the crate failed to find would
    // leave it at 0.5 on the ground.
    EXPECT_NEAR(crate.gameObject().position().y, 1.5f, 0.02f);
}

// Boxes built with the scene and changed before the world's first step count as
// they stand at that step.
TEST(PhysicsCollisions, StaticBoxesChangedBeforeTheFirstStepCountAsTheyStand) {
    struct Case {
        const char* what;
        bool builtFirst;  // a ray cast builds the world before the change
        std::function<void(Scene&, GameObject& kerb)> change;
        bool kerbAway;  // the kerb starts off to the side rather than under the crate
        float restsAt;  // the crate's height
    };
    const auto under = [](Scene&, GameObject& kerb) { kerb.setPosition(Vec3(0, 0.5f, 0)); };
    const auto off = [](Scene&, GameObject& kerb) { kerb.setActive(false); };
    // Ends where it began, yet the box has left the world and come back, and it must be counted in
    // again.
    const auto offAndOn = [](Scene&, GameObject& kerb) {
        kerb.setActive(false);
        kerb.setActive(true);
    };
    const auto destroyed = [](Scene& s, GameObject& kerb) { s.destroy(kerb); };
    const std::vector<Case> cases = {
        {"moved under the crate", true, under, true, 1.5f},
        {"moved, world not yet built", false, under, true, 1.5f},
        {"switched off", true, off, false, 0.5f},
        {"switched off, world not yet built", false, off, false, 0.5f},
        {"off and on again", true, offAndOn, false, 1.5f},
        {"off and on, world not yet built", false, offAndOn, false, 1.5f},
        {"destroyed", true, destroyed, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineWithScene w([&](Scene& s) {
            GameObject& kerb = s.createObject("Kerb");
            kerb.setPosition(c.kerbAway ? Vec3(30, 0.5f, 0) : Vec3(0, 0.5f, 0));
            addBox(kerb, Vec3(4, 1, 4));
            // These posts stand 40 m away from the crate, so the world holds other static boxes
            // besides the kerb and none of them affects where the crate rests.
            for (int i = 0; i < 20; ++i) addBox(s.createObject("Post"), Vec3(0.2f)).gameObject().setPosition(Vec3(float(i), 0, 40));
            addCubeBody(s, "Crate", Vec3(0, 3, 0), true);
        });
        RaycastHit hit;
        // The result is ignored; asking for a ray is just the way to have the world built before
        // the change.
        if (c.builtFirst) w.scene().physics().raycast(Vec3(0, 5, 40), Vec3(1, 0, 0), 1, hit);
        c.change(w.scene(), *w.scene().roots()[0]);
        runSteps(w, 100);
        // A crate on the ground rests at 0.5 and one on the 1 m kerb at 1.5, so the height alone
        // tells whether the kerb counted.
        EXPECT_NEAR(w.scene().findFirst<Rigidbody>()->gameObject().position().y, c.restsAt, 0.02f);
    }
}

// The scene's end switches every object off in turn, and each side of a trigger
// contact hears its exit once, whichever goes first.
TEST(PhysicsTriggers, TheSceneEndGivesEachSideItsExitOnce) {
    for (const bool gateFirst : {true, false}) {
        SCOPED_TRACE(gateFirst ? "gate first" : "bus first");
        // Declared before w because the recorders write into it until the scene is gone.
        std::vector<std::string> record;
        EngineWithScene w([&](Scene& s) {
            auto gate = [&] {
                GameObject& g = s.createObject("Gate");
                g.setPosition(Vec3(0, 2, 0));
                addBox(g, Vec3(4), true);
                addRecorder(g, record, "Gate");
            };
            if (gateFirst) gate();
            addRecorder(addCubeBody(s, "Bus", Vec3(0, 2, 0)).gameObject(), record, "Bus");
            if (!gateFirst) gate();
        });
        runSteps(w, 3);
        // Forgets the enters and stays, so what follows comes from the scene's end alone.
        record.clear();
        w.scene().destroyAll();
        // Keeps only the trigger lines, since the recorders note other events too. A stray enter
        // or stay would remain and fail the comparison.
        std::erase_if(record, [](const std::string& r) { return r.find("trigger") == std::string::npos; });
        // One list serves both rounds: the gate's exit comes first even when the bus was created
        // first.
        EXPECT_EQ(record, (std::vector<std::string>{"Gate.triggerExit:Bus", "Bus.triggerExit:Gate"}));
    }
}

TEST(PhysicsRaycast, NearestHitSeesTriggersAndSkipsTheIgnoreLayer) {
    EngineWithScene w([](Scene& s) {
        auto place = [&](const char* name, float z, bool trigger, int layer) {
            GameObject& g = s.createObject(name);
            g.setPosition(Vec3(0, 1, z));
            g.setLayer(layer);
            addBox(g, Vec3(1), trigger);
        };
        place("Ghost", 3, false, kLayerIgnoreRaycast);
        place("Gate", 5, true, kLayerDefault);
        place("Wall", 10, false, kLayerDefault);
    });
    struct Case {
        Vec3 origin, direction;
        float length;
        const char* hit;  // null: no hit
        float distance;
    };
    // Distances run to the face the ray enters: the gate at z = 5 gives 4.5, and the wall at 10
    // seen from z = 20 gives 9.5. The length is in metres whatever the direction's size, so (0, 0,
    // 2) gives the same 4.5. A collider the ray starts in is passed over, which is why the wall is
    // next from inside the gate.
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, 1}, 20, "Gate", 4.5f},
        {{0, 1, 0}, {0, 0, 2}, 20, "Gate", 4.5f},  // direction need not be unit
        {{0, 1, 0}, {0, 0, 1}, 4.4f, nullptr, 0},
        {{0, 1, 5}, {0, 0, 1}, 20, "Wall", 4.5f},  // starting inside the gate
        {{0, 1, 20}, {0, 0, -1}, 20, "Wall", 9.5f},
        {{0, 1, 3}, {0, 0, -1}, 20, nullptr, 0},  // inside the ghost, nothing behind
        {{0, 5, 0}, {0, -1, 0}, 20, nullptr, 0},  // the ground plane is no collider
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool any = w.scene().physics().raycast(c.origin, c.direction, c.length, hit);
        SCOPED_TRACE(c.hit ? c.hit : "none");
        ASSERT_EQ(any, c.hit != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // Rebuilds the point from the unit direction, so a point scaled by the raw (0, 0, 2) would
        // be caught.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-3f);
    }
}

// Rays see colliders where they are after the last step: a static wall moved by
// hand through its parent, a kinematic car moved by its transform, far from where
// they were built; a ray longer than the city is as good as a short one.
TEST(PhysicsRaycast, RaysFindMovedCollidersAtTheNextStep) {
    EngineWithScene w([](Scene& s) {
        GameObject& block = s.createObject("Block");
        GameObject& wall = s.createObject("Wall", &block);
        wall.setLocalPosition(Vec3(0, 1, 10));
        addBox(wall, Vec3(1));
        GameObject& car = s.createObject("Car");
        car.setPosition(Vec3(100, 1, 0));
        car.addComponent<Rigidbody>().isKinematic = true;
        addBox(car, Vec3(1));
    });
    // Sums up a hit as the object's name and the distance in tenths of a metre, rounded: a wall
    // face 9.5 m away reads Wall@95.
    auto seen = [&](Vec3 origin, Vec3 direction, float length) -> std::string {
        RaycastHit hit;
        if (!w.scene().physics().raycast(origin, direction, length, hit)) return "none";
        return hit.collider->gameObject().name() + "@" + std::to_string(int(std::lround(hit.distance * 10)));
    };
    runSteps(w, 1);
    EXPECT_EQ(seen({0, 1, 0}, {0, 0, 1}, 20), "Wall@95");
    // Only the parent is moved; the wall's collider has to follow it to x = 200.
    w.scene().roots()[0]->setPosition(Vec3(200, 0, 0));
    w.scene().roots()[1]->setPosition(Vec3(0, 1, 5));
    runSteps(w, 1);
    EXPECT_EQ(seen({0, 1, 0}, {0, 0, 1}, 20), "Car@45");
    EXPECT_EQ(seen({200, 1, 0}, {0, 0, 1}, 20), "Wall@95");
    // Looks through the place the car was built at, which must now be empty.
    EXPECT_EQ(seen({100, 1, -5}, {0, 0, 1}, 20), "none");
    // The wall's face is at x = 199.5, so it is 1199.5 m from x = -1000. The ray also crosses the
    // wall's old place, where a leftover box would have answered at 999.5 m.
    EXPECT_EQ(seen({-1000, 1, 10}, {1, 0, 0}, 3000), "Wall@11995");
}

// A collider taken out between steps is gone for the very next ray, before any
// step: a kinematic car (with a trigger riding on it), a trigger gate and a wall
// in a row, each switched off or destroyed, looked for from just before it.
TEST(PhysicsRaycast, RaysMissCollidersTakenOutSinceTheLastStep) {
    struct Case {
        int victim;  // 0 car, 1 gate, 2 wall
        bool destroy;
        const char* seen;
    };
    // With the car gone, the ray from z = 0 meets the gate's face at 9.5; with the gate gone, the
    // ray from 7 meets the wall's at 14.5, which is 7.5 m away.
    const Case cases[] = {
        {0, false, "Gate@95"}, {0, true, "Gate@95"}, {1, false, "Wall@75"},
        {1, true, "Wall@75"},  {2, false, "none"},   {2, true, "none"},
    };
    const float origins[] = {0, 7, 12};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.victim) + (c.destroy ? " destroyed" : " off"));
        GameObject* row[3] = {};
        EngineWithScene w([&](Scene& s) {
            row[0] = &s.createObject("Car");
            row[0]->setPosition(Vec3(0, 1, 5));
            row[0]->addComponent<Rigidbody>().isKinematic = true;
            addBox(*row[0], Vec3(1));
            // A second box on the same object, so taking the car out has to remove both or the ray
            // would still stop at the trigger.
            addBox(*row[0], Vec3(1), true);
            row[1] = &s.createObject("Gate");
            row[1]->setPosition(Vec3(0, 1, 10));
            addBox(*row[1], Vec3(1), true);
            row[2] = &s.createObject("Wall");
            row[2]->setPosition(Vec3(0, 1, 15));
            addBox(*row[2], Vec3(1));
        });
        auto seen = [&] {
            RaycastHit hit;
            if (!w.scene().physics().raycast(Vec3(0, 1, origins[c.victim]), Vec3(0, 0, 1), 20, hit)) return std::string("none");
            return hit.collider->gameObject().name() + "@" + std::to_string(int(std::lround(hit.distance * 10)));
        };
        runSteps(w, 2);
        if (c.destroy) {
            // After the next frame this pointer in row no longer leads to an object, so nothing
            // below uses it.
            w.scene().destroy(*row[c.victim]);
            w.engine.frame(0);  // destruction comes at the frame's end, and no step runs
        } else {
            row[c.victim]->setActive(false);
        }
        // No step has run since the removal, so the ray itself must not find the old collider. The
        // same check after two steps shows that it does not come back.
        EXPECT_EQ(seen(), c.seen);
        runSteps(w, 2);
        EXPECT_EQ(seen(), c.seen);
    }
}

}  // namespace
}  // namespace cb::test
