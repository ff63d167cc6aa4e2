// The ray grid finds exactly the objects whose boxes meet a query, however the
// objects came to be where they are: still, packed, moved out, removed.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "platform/physics/physics_ray_grid.h"

namespace cb {
namespace {

struct GridWorld {
    GridWorld() : world(&dispatcher, &broadphase, &config) {}
    ~GridWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.object.get());
    }
    struct Object {
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btBoxShape> shape;
        RayGrid::Slot slot = RayGrid::kNoSlot;
    };
    void add(btVector3 at, btVector3 half) {
        Object o{std::make_unique<btCollisionObject>(), std::make_unique<btBoxShape>(half)};
        o.object->setCollisionShape(o.shape.get());
        o.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(o.object.get());
        grid.place(*o.object, o.slot);
        objects.push_back(std::move(o));
    }
    void move(Object& o, btVector3 at) {
        o.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.updateSingleAabb(o.object.get());
        grid.place(*o.object, o.slot);
    }
    void drop(size_t i) {
        grid.remove(objects[i].slot);
        world.removeCollisionObject(objects[i].object.get());
        objects.erase(objects.begin() + std::ptrdiff_t(i));
    }
    // A query from the grid against a plain look at every box.
    void expectSame(const btVector3& from, const btVector3& to) {
        btVector3 low = from, high = from;
        low.setMin(to);
        high.setMax(to);
        std::multiset<const btCollisionObject*> found, expected;
        grid.eachNear(from, to, [&](const btCollisionObject& o) { found.insert(&o); });
        for (const Object& o : objects) {
            const btBroadphaseProxy& p = *o.object->getBroadphaseHandle();
            if (p.m_aabbMin.x() <= high.x() && low.x() <= p.m_aabbMax.x() && p.m_aabbMin.y() <= high.y() &&
                low.y() <= p.m_aabbMax.y() && p.m_aabbMin.z() <= high.z() && low.z() <= p.m_aabbMax.z())
                expected.insert(o.object.get());
        }
        ASSERT_EQ(found, expected) << "from " << from.x() << ", " << from.z() << " to " << to.x() << ", " << to.z();
    }
    void expectSameAsEveryBox(std::mt19937& random, float spread, btVector3 around = {0, 0, 0}) {
        std::uniform_real_distribution<float> at(-spread, spread), step(-20, 20);
        for (int q = 0; q < 300; ++q) {
            const btVector3 from = around + btVector3(at(random), at(random) / 20, at(random));
            expectSame(from, from + btVector3(step(random), step(random) / 4, step(random)));
        }
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    RayGrid grid;
    std::vector<Object> objects;
};

TEST(PhysicsRayGrid, FindsExactlyTheBoxesAQueryMeetsThroughEveryChange) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(-400, 400), size(0.2f, 30);
    GridWorld g;
    // Enough still boxes to be packed, some over many cells, one too wide to file.
    for (int i = 0; i < 1500; ++i) g.add({at(random), at(random) / 20, at(random)}, {size(random), 2, size(random)});
    g.add({0, 0, 0}, {900, 1, 900});
    g.expectSameAsEveryBox(random, 450);
    // Packed boxes moving out (near and far), dropped, and new ones since the packing.
    for (size_t i = 0; i < 400; i += 3) g.move(g.objects[i], {at(random), 0, at(random)});
    for (size_t i = 0; i < 300; i += 7) g.drop(i);
    for (int i = 0; i < 200; ++i) g.add({at(random), 0, at(random)}, {size(random), 1, size(random)});
    g.expectSameAsEveryBox(random, 450);
    // A queue of movers in one cell, more than a bucket holds in itself, two of
    // them leaving from the middle.
    const size_t queue = g.objects.size();
    for (int k = 0; k < 12; ++k) g.add({1.1f + 1.2f * float(k), 0, 7}, {0.5f, 1, 0.5f});
    for (size_t i = queue; i < g.objects.size(); ++i)
        g.move(g.objects[i], g.objects[i].object->getWorldTransform().getOrigin() + btVector3(0.1f, 0, 0));
    g.drop(queue + 8);
    g.drop(queue + 3);
    g.expectSameAsEveryBox(random, 8, {8, 0, 8});
    // Enough new still boxes for a second packing, and the movers keep moving,
    // some kilometres out where the tables wrap onto the city.
    std::uniform_real_distribution<float> far(-3000, 3000);
    for (int i = 0; i < 400; ++i) g.add({at(random), 0, at(random)}, {size(random), 1, size(random)});
    for (size_t i = 0; i < 400; i += 3) g.move(g.objects[i], {at(random), 3, at(random)});
    for (size_t i = 1; i < 400; i += 3) g.move(g.objects[i], {far(random), 3, far(random)});
    for (int nudge = 0; nudge < 3; ++nudge)  // small moves, mostly within the same cells
        for (size_t i = 0; i < 400; i += 3)
            g.move(g.objects[i], g.objects[i].object->getWorldTransform().getOrigin() + btVector3(0.5f, 0, -0.5f));
    // Across the strips a nudged box has just left and just entered.
    for (size_t i = 0; i < 400; i += 3) {
        const btBroadphaseProxy& p = *g.objects[i].object->getBroadphaseHandle();
        const btVector3 mid = (p.m_aabbMin + p.m_aabbMax) / 2;
        g.expectSame({p.m_aabbMin.x() - 0.3f, mid.y(), mid.z()}, {p.m_aabbMin.x() - 0.2f, mid.y(), mid.z()});
        g.expectSame({p.m_aabbMax.x() - 0.1f, mid.y(), mid.z()}, {p.m_aabbMax.x() + 0.1f, mid.y(), mid.z()});
    }
    g.expectSameAsEveryBox(random, 450);
    g.expectSameAsEveryBox(random, 3000);
}

}  // namespace
}  // namespace cb
