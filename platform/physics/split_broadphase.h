// A broadphase in two trees sharing one pair cache (private to platform/).
//
// A city's thousands of static boxes (kerbs, posts, trees, buildings) and the
// ground tiles meet dynamic bodies only, yet in one tree every traffic car and
// every trigger riding on one walks them whenever it refits its box. Here the
// objects of the fixed groups live in a tree of their own, which only proxies
// that can meet them look into: each proxy whose mask takes in a fixed group
// (a dynamic body) has a twin there, moved with it, standing for the same
// object. Pairs from both trees land in the one cache, so the narrow phase, the
// contacts and the trigger sweep see the same pairs as from a single tree.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <memory>
#include <unordered_map>

namespace cb {

class SplitBroadphase final : public btBroadphaseInterface {
public:
    // `fixedGroups`: the collision groups that go in the fixed tree. `prediction`:
    // how far ahead each moving box is fattened, in halves of its size.
    SplitBroadphase(int fixedGroups, btScalar prediction);
    ~SplitBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // Frees every proxy and pair at once, for a world that is going away: the
    // objects they stood for must not be used with this broadphase again.
    void dropAll(btDispatcher* dispatcher);

private:
    bool isFixed(const btBroadphaseProxy& proxy) const { return (proxy.m_collisionFilterGroup & fixedGroups_) != 0; }
    void settleFixedBoxes();
    btBroadphaseProxy* waitingProxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr,
                                    int collisionFilterGroup, int collisionFilterMask);
    void stopWaiting(btDbvtProxy& proxy);
    void unlinkFromStage(btDbvtProxy& proxy);
    bool hasTwin(const btBroadphaseProxy& proxy) const { return (proxy.m_collisionFilterMask & fixedGroups_) != 0; }

    int fixedGroups_;
    std::unique_ptr<btHashedOverlappingPairCache> pairs_;  // declared first: both trees use it to the end
    btDbvtBroadphase moving_;
    btDbvtBroadphase fixed_;
    std::unordered_map<const btBroadphaseProxy*, btBroadphaseProxy*> twins_;  // moving proxy -> its fixed twin
    size_t waiting_ = 0;  // fixed boxes listed but in neither set of the fixed tree
};

}  // namespace cb
