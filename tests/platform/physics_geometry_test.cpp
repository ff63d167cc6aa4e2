// Exact box tests behind trigger overlaps and ray casts.
#include <gtest/gtest.h>

#include "platform/physics/physics_geometry.h"

namespace cb {
namespace {

// Puts hand-placed boxes, rays and segments through the box functions and compares each answer
// with a worked value or with what Bullet itself computes. The first three tests take nearly all
// their boxes from unitBox, whose angle is in degrees and whose half extents are 0.5, so a box
// reaches 0.5 m along its own axes and about 0.707 m towards an edge once turned by 45 degrees.
// The last two tests ask for exact equality instead, setting a resized shape beside a fresh one
// and computed bounds beside those a collision world stores.
OrientedBox unitBox(btVector3 at, btVector3 axis = {0, 1, 0}, float degrees = 0) {
    return {btTransform(btQuaternion(axis, degrees * SIMD_RADS_PER_DEG), at), btVector3(0.5f, 0.5f, 0.5f)};
}

TEST(PhysicsGeometry, BoxesOverlapOnlyWithDepth) {
    struct Case {
        const char* what;
        OrientedBox b;
        bool overlap;
    };
    // In the diagonal case the first box's axes cannot part the pair, 0.9 against a joint reach of
    // at least 1.25, but one of the turned box's own axes does, 1.35 against 1.25.
    const Case cases[] = {
        {"sharing volume", unitBox({0.9f, 0, 0}), true},
        {"faces touching", unitBox({1.0f, 0, 0}), false},
        {"apart", unitBox({1.1f, 0, 0}), false},
        {"corner turned in", unitBox({1.1f, 0, 0}, {0, 1, 0}, 45), true},
        {"corner turned, still apart", unitBox({1.25f, 0, 0}, {0, 1, 0}, 45), false},
        {"apart on the diagonal only", unitBox({0.9f, 0.9f, 0.9f}, {1, 1, 0}, 45), false},
        {"corner into a turned box", unitBox({0.8f, 0.8f, 0}, {0, 0, 1}, 45), true},
        {"turned box short of the corner", unitBox({0.9f, 0.9f, 0}, {0, 0, 1}, 45), false},
    };
    const OrientedBox a = unitBox({0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boxesOverlap(a, c.b), c.overlap);
        // Swapping the boxes swaps whose axes are whose, and the answer must not change with it.
        EXPECT_EQ(boxesOverlap(c.b, a), c.overlap);
    }
}

TEST(PhysicsGeometry, RayEntersBoxThroughTheNearFace) {
    struct Case {
        OrientedBox box;
        btVector3 from, to;
        bool hit;
        float fraction;
        btVector3 normal;  // zero: not checked
    };
    // Fractions are of the whole segment: the near face at z = 4.5 on a 10 m ray gives 0.45.
    const Case cases[] = {
        {unitBox({0, 0, 5}), {0, 0, 0}, {0, 0, 10}, true, 0.45f, {0, 0, -1}},
        {unitBox({0, 0, 5}), {0, 0, 10}, {0, 0, 0}, true, 0.45f, {0, 0, 1}},
        {unitBox({0, 0, 5}), {0, 0, 0}, {0, 0, 4}, false, 0, {0, 0, 0}},           // too short
        {unitBox({0, 0, 5}), {0, 0, 5}, {0, 0, 10}, false, 0, {0, 0, 0}},          // starts inside
        {unitBox({0, 0, 5}), {0, 0.6f, 0}, {0, 0.6f, 10}, false, 0, {0, 0, 0}},    // passes over
        {unitBox({0, 0, 5}, {0, 1, 0}, 45), {0, 0, 0}, {0, 0, 10}, true, 0.5f - 0.070711f, {0, 0, 0}},  // onto an edge
        {unitBox({0, 0, 5}), {0, 0, 5.6f}, {0, 0, 10}, false, 0, {0, 0, 0}},  // leaving its front face behind
        // A long box whose centre lies behind the start, entered past its end.
        {{btTransform::getIdentity(), {3, 0.5f, 0.5f}}, {-2, 0, 0.6f}, {-3, 0, -0.4f}, true, 0.1f, {0, 0, 1}},
        // Turned, kilometres out, the start 5 cm in front of a face: going back in.
        {unitBox({8000, 0, -6000}, {0, 1, 0}, 30), {8000.275f, 0, -5999.5237f}, {7995.275f, 0, -6008.1839f}, true,
         0.005f, {0.5f, 0, 0.866025f}},
    };
    for (const Case& c : cases) {
        // Starts outside 0 to 1, so a hit that leaves the fraction unwritten fails the check
        // below.
        btScalar fraction = -1;
        btVector3 normal(0, 0, 0);
        ASSERT_EQ(rayEntersBox(c.box, c.from, c.to, fraction, normal), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(fraction, c.fraction, 1e-4f);
        // The ray onto an edge meets two faces at once, so that case names no normal.
        if (!c.normal.isZero()) {
            EXPECT_NEAR(normal.distance(c.normal), 0.0f, 1e-5f);
        }
    }
}

TEST(PhysicsGeometry, SegmentMeetsBoxGrownByAPad) {
    struct Case {
        const char* what;
        OrientedBox box;
        btVector3 from, to;
        float pad;
        bool meets;
    };
    const OrientedBox box = unitBox({0, 0, 5});
    // Unlike the ray test, a segment that starts or stays inside counts. The pad moves the near
    // face from 4.5 to 4.45, which a segment ending at 4.46 reaches.
    const Case cases[] = {
        {"through", box, {0, 0, 0}, {0, 0, 10}, 0, true},
        {"starting inside", box, {0, 0, 5}, {0, 0, 10}, 0, true},
        {"wholly inside", box, {0, 0, 4.9f}, {0, 0, 5.1f}, 0, true},
        {"short of it", box, {0, 0, 0}, {0, 0, 4.4f}, 0, false},
        {"short of it, within the pad", box, {0, 0, 0}, {0, 0, 4.46f}, 0.05f, true},
        {"passing 3 cm over, pad 5 cm", box, {0, 0.53f, 0}, {0, 0.53f, 10}, 0.05f, true},
        {"passing 8 cm over, pad 5 cm", box, {0, 0.58f, 0}, {0, 0.58f, 10}, 0.05f, false},
        {"down by a turned box's corner", unitBox({0, 0, 5}, {0, 1, 0}, 45), {0.7f, 2, 5}, {0.7f, -2, 5}, 0, true},
        {"down past a turned box's corner", unitBox({0, 0, 5}, {0, 1, 0}, 45), {0.72f, 2, 5}, {0.72f, -2, 5}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(segmentMeetsBox(c.box, c.from, c.to, c.pad), c.meets);
    }
}

// Resizing in place must leave nothing a fresh box would differ in, whichever
// way the margin goes: from a box with the default margin to a thin one that
// shrinks it, and back.
TEST(PhysicsGeometry, ResizedBoxEqualsAFreshOne) {
    // Bullet limits a box's margin to a tenth of its smallest half extent: 0.4 just allows the
    // default 0.04, while 0.39 brings it down to 0.039.
    const btVector3 sizes[] = {{0.9f, 0.75f, 2.2f}, {0.9000001f, 0.75f, 2.2f}, {1e-3f, 0.75f, 2.2f},
                               {0.4f, 0.4f, 0.4f}, {0.39f, 5, 5}, {3, 0.2f, 3}};
    for (const btVector3& from : sizes) {
        for (const btVector3& to : sizes) {
            btBoxShape resized(from);
            resizeBox(resized, to);
            const btBoxShape fresh(to);
            SCOPED_TRACE(testing::Message() << from.x() << "," << from.y() << " -> " << to.x() << "," << to.y());
            EXPECT_EQ(resized.getMargin(), fresh.getMargin());
            for (int axis = 0; axis < 3; ++axis) {
                // These dimensions have the margin taken off, so they go stale if only the margin
                // or only the size is updated.
                EXPECT_EQ(resized.getImplicitShapeDimensions()[axis], fresh.getImplicitShapeDimensions()[axis]);
                EXPECT_EQ(resized.getHalfExtentsWithMargin()[axis], fresh.getHalfExtentsWithMargin()[axis]);
            }
        }
    }
}

TEST(PhysicsGeometry, BoxBoundsMatchBulletsOwn) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    // The world keeps pointers to the three objects above, so it is declared last and destroyed
    // first.
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    struct Case {
        btVector3 half;
        btQuaternion turn;
        btVector3 at;
        int flags;
    };
    const Case cases[] = {
        {{0.9f, 0.75f, 2.2f}, btQuaternion(btVector3(0, 1, 0), 0.3f), {120.5f, 0.8f, -33.25f},
         btCollisionObject::CF_KINEMATIC_OBJECT},
        {{1e-3f, 2, 3}, btQuaternion(btVector3(1, 1, 0).normalized(), 2.1f), {-7, 3, 1e3f},
         btCollisionObject::CF_STATIC_OBJECT},
        {{0.4f, 0.4f, 0.4f}, btQuaternion::getIdentity(), {0, 0, 0}, btCollisionObject::CF_KINEMATIC_OBJECT},
    };
    for (const Case& c : cases) {
        btBoxShape shape(c.half);
        btCollisionObject object;
        object.setCollisionShape(&shape);
        object.setCollisionFlags(c.flags);
        object.setWorldTransform(btTransform(c.turn, c.at));
        world.addCollisionObject(&object);
        // Adding the object stored its plain shape bounds; this call stores them again with
        // Bullet's contact threshold added.
        world.updateSingleAabb(&object);
        btVector3 low, high;
        EXPECT_TRUE(boxBroadphaseBounds(object, shape, low, high));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(low[axis], object.getBroadphaseHandle()->m_aabbMin[axis]) << axis;
            EXPECT_EQ(high[axis], object.getBroadphaseHandle()->m_aabbMax[axis]) << axis;
        }
        // The shape and object die with this pass of the loop, and the world holds bare pointers
        // to them.
        world.removeCollisionObject(&object);
    }
    // Bullet refuses bounds for a non-static object once the squared diagonal reaches 1e12; a
    // width of 2e6 gives 4e12.
    btBoxShape huge(btVector3(1e6f, 1, 1));
    btCollisionObject moving;
    moving.setCollisionShape(&huge);
    moving.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 low, high;
    EXPECT_FALSE(boxBroadphaseBounds(moving, huge, low, high));
}

}  // namespace
}  // namespace cb
