// Transforms and the hierarchy: the Euler convention (z, then x, then y; forward
// +z; yaw 90 faces +x), world poses through parents, look-at, moving along own
// axes, sibling order and the active flag in the hierarchy.
#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"

namespace cb::test {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Comparing squares against squareBelow must give the very answer comparing
// rounded roots gives, at the edge too, and clearlyFarther may only skip roots that
// are not nearer, tiny ones included, or a quick test would change a decision.
TEST(Transform, SquaredComparisonsAgreeWithTheRoundedRoot) {
    for (float length : {0.0f, 1e-22f, 1e-6f, 0.01f, 3.0f, 59.99f, 1e9f}) {
        float q = length * length;
        for (int i = 0; i < 64; ++i) q = std::nextafter(q, 0.0f);
        for (int i = 0; i < 4096; ++i, q = std::nextafter(q, 1e30f))
            if (clearlyFarther(q, length)) {
                ASSERT_GE(std::sqrt(q), length) << "length " << length << ", square " << q;
            }
        EXPECT_TRUE(clearlyFarther(length * length * 1.01f + 1e-30f, length)) << length;
    }
    for (float root : {0.0f, 1e-3f, 0.8f, 2.3f, 2.6f, 3.0f, 7.0f, 41.3f, 1000.0f}) {
        const float edge = squareBelow(root);
        EXPECT_GE(std::sqrt(edge), root) << root;
        float q = edge;
        for (int i = 0; i < 64; ++i) q = std::nextafter(q, 0.0f);
        for (int i = 0; i < 128; ++i, q = std::nextafter(q, 1e30f))
            ASSERT_EQ(q < edge, std::sqrt(q) < root) << "root " << root << ", square " << q;
    }
}

TEST(Transform, EulerConventionAndRoundTrip) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
        Vec3 up;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 270, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll: up leans to -x
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // z, x, then y
        {{30, 0, 90}, {0, -0.5f, 0.8660254f}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        const Quat q = fromEuler(c.euler);
        expectNear(forwardOf(q), c.forward);
        expectNear(upOf(q), c.up);
    }
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 145, 5), Vec3(0, 359.5f, 0), Vec3(80, 200, 300)})
        expectNear(toEuler(fromEuler(e)), e, 2e-3f);
    expectNear(toEuler(fromEuler(Vec3(-10, -90, 0))), Vec3(350, 270, 0), 2e-3f);
}

TEST(Transform, WorldPoseThroughParentsLookAtAndOwnAxes) {
    EngineWithScene world;
    Scene& scene = world.scene();
    GameObject& bus = scene.createObject("bus");
    bus.setPosition(Vec3(10, 0, 5));
    bus.setEulerAngles(Vec3(0, 90, 0));
    GameObject& seat = scene.createObject("seat", &bus);
    seat.setLocalPosition(Vec3(0, 1, 2));  // 2 m ahead of the bus centre
    expectNear(seat.position(), Vec3(12, 1, 5));
    expectNear(seat.eulerAngles(), Vec3(0, 90, 0));
    seat.setPosition(Vec3(10, 1, 5));
    expectNear(seat.localPosition(), Vec3(0, 1, 0));

    seat.setParent(nullptr, true);
    expectNear(seat.position(), Vec3(10, 1, 5));
    seat.setParent(&bus, false);
    expectNear(seat.localPosition(), Vec3(10, 1, 5));  // the local pose is kept

    GameObject& camera = scene.createObject("camera");
    camera.lookAt(Vec3(0, 0, -10));
    expectNear(camera.forward(), Vec3(0, 0, -1));
    camera.lookAt(Vec3(5, 0, 0));
    expectNear(camera.eulerAngles(), Vec3(0, 90, 0));
    expectNear(camera.up(), Vec3(0, 1, 0));
    camera.translateSelf(Vec3(0, 0, 3));
    expectNear(camera.position(), Vec3(3, 0, 0));
}

// World matrices are cached: every move of an ancestor must reach a grandchild,
// whether or not the grandchild was read in between.
TEST(Transform, CachedWorldPoseFollowsEveryAncestorMove) {
    EngineWithScene world;
    Scene& scene = world.scene();
    GameObject& car = scene.createObject("car");
    GameObject& body = scene.createObject("body", &car);
    GameObject& lamp = scene.createObject("lamp", &body);
    lamp.setLocalPosition(Vec3(0, 0, 2));
    expectNear(lamp.position(), Vec3(0, 0, 2));
    car.setPosition(Vec3(5, 0, 0));
    body.setLocalPosition(Vec3(0, 1, 0));  // a second move below an already moved parent
    expectNear(lamp.position(), Vec3(5, 1, 2));
    expectNear(body.position(), Vec3(5, 1, 0));  // read the middle one only, then move the top twice
    car.setPosition(Vec3(0, 0, 0));
    car.setEulerAngles(Vec3(0, 90, 0));
    expectNear(lamp.position(), Vec3(2, 1, 0));
    expectNear(lamp.transformPoint(Vec3(0, 0, 1)), Vec3(3, 1, 0));
}

TEST(Hierarchy, SiblingOrderAndActiveInHierarchy) {
    EngineWithScene world;
    Scene& scene = world.scene();
    GameObject& root = scene.createObject("root");
    GameObject& a = scene.createObject("a", &root);
    GameObject& b = scene.createObject("b", &root);
    GameObject& leaf = scene.createObject("leaf", &b);
    EXPECT_EQ(a.siblingIndex(), 0);
    EXPECT_EQ(b.siblingIndex(), 1);
    EXPECT_EQ(root.child(1), &b);
    EXPECT_EQ(root.findChild("b"), &b);
    EXPECT_EQ(root.child(5), nullptr);

    root.setActive(false);
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_FALSE(leaf.activeInHierarchy());
    b.setActive(false);
    root.setActive(true);
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy()) << "an inactive parent keeps its children off";
    b.setActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());
    leaf.setTag("Player");
    EXPECT_EQ(scene.findFirstWithTag("Player"), &leaf);
    root.setActive(false);
    EXPECT_EQ(scene.findFirstWithTag("Player"), nullptr) << "tag lookups see active objects only";
}

}  // namespace
}  // namespace cb::test
