#include "platform/physics/split_broadphase.h"

namespace cb {

namespace {

// The pair cache tells pairs apart by their proxies' ids alone: the fixed tree
// numbers its proxies from here, so the two trees never hand out the same id.
constexpr int kFixedIdsFrom = 1 << 30;

// Queries of the fixed tree pass on its own proxies only: a twin would report
// its moving object a second time.
struct OwnAabbs final : btBroadphaseAabbCallback {
    OwnAabbs(btBroadphaseAabbCallback& inner, int fixedGroups) : inner(inner), fixedGroups(fixedGroups) {}
    bool process(const btBroadphaseProxy* proxy) override {
        return (proxy->m_collisionFilterGroup & fixedGroups) == 0 || inner.process(proxy);
    }
    btBroadphaseAabbCallback& inner;
    int fixedGroups;
};

struct OwnRays final : btBroadphaseRayCallback {
    OwnRays(btBroadphaseRayCallback& inner, int fixedGroups) : inner(inner), fixedGroups(fixedGroups) {
        m_rayDirectionInverse = inner.m_rayDirectionInverse;
        m_signs[0] = inner.m_signs[0];
        m_signs[1] = inner.m_signs[1];
        m_signs[2] = inner.m_signs[2];
        m_lambda_max = inner.m_lambda_max;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if ((proxy->m_collisionFilterGroup & fixedGroups) == 0) return true;
        const bool more = inner.process(proxy);
        m_lambda_max = inner.m_lambda_max;  // a nearer hit shortens the walk
        return more;
    }
    btBroadphaseRayCallback& inner;
    int fixedGroups;
};

}  // namespace

SplitBroadphase::SplitBroadphase(int fixedGroups, btScalar prediction)
    : fixedGroups_(fixedGroups),
      pairs_(std::make_unique<btHashedOverlappingPairCache>()),
      moving_(pairs_.get()),
      fixed_(pairs_.get()) {
    fixed_.m_gid = kFixedIdsFrom;
    for (btDbvtBroadphase* tree : {&moving_, &fixed_}) {
        tree->setVelocityPrediction(prediction);
        // Red-light boxes come and go all day; each newcomer settling among the
        // resting boxes would otherwise re-sort 1 % of that tree every step for 100
        // steps. Ray casts do not walk the trees, so their shape matters little.
        tree->m_fupdates = 0;
    }
    // A city's boxes arrive by the thousand when a scene is built: each would walk
    // the whole tree for pairs as it came. Deferred, the tree meets its few moving
    // twins once at the first step instead; after that, a twin looks for pairs only
    // when its box outgrows the fattened one in the tree (calculateOverlappingPairs).
    fixed_.m_deferedcollide = true;
}

SplitBroadphase::~SplitBroadphase() = default;

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    if ((collisionFilterGroup & fixedGroups_) && fixed_.m_deferedcollide)
        return waitingProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    if (collisionFilterGroup & fixedGroups_)
        return fixed_.createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask,
                                  dispatcher);
    btBroadphaseProxy* proxy = moving_.createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                                   collisionFilterMask, dispatcher);
    if (hasTwin(*proxy))
        twins_[proxy] = fixed_.createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                           collisionFilterMask, dispatcher);
    return proxy;
}

// A city's boxes arrive by the thousand before the first step, and each would go
// into the fixed tree's moving set only to be taken out again and put among the
// resting boxes at that step (settleFixedBoxes). Such a box waits on its stage
// list, as Bullet would have listed it, outside both sets until then.
btBroadphaseProxy* SplitBroadphase::waitingProxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr,
                                                 int collisionFilterGroup, int collisionFilterMask) {
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = fixed_.m_stageCurrent;
    proxy->m_uniqueId = ++fixed_.m_gid;
    proxy->leaf = nullptr;
    btDbvtProxy*& list = fixed_.m_stageRoots[proxy->stage];
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
    ++waiting_;
    return proxy;
}

// Puts a waiting box in the moving set, where Bullet itself would have it.
void SplitBroadphase::stopWaiting(btDbvtProxy& proxy) {
    proxy.leaf = fixed_.m_sets[0].insert(btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax), &proxy);
    --waiting_;
}

void SplitBroadphase::unlinkFromStage(btDbvtProxy& proxy) {
    btDbvtProxy* next = proxy.links[1];
    (proxy.links[0] ? proxy.links[0]->links[1] : fixed_.m_stageRoots[proxy.stage]) = next;
    if (next) next->links[0] = proxy.links[0];
    proxy.links[0] = proxy.links[1] = nullptr;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (auto* waiting = static_cast<btDbvtProxy*>(proxy); isFixed(*proxy) && !waiting->leaf) {
        unlinkFromStage(*waiting);
        pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
        btAlignedFree(waiting);
        fixed_.m_needcleanup = true;
        --waiting_;
        return;
    }
    if (isFixed(*proxy)) {
        fixed_.destroyProxy(proxy, dispatcher);
        return;
    }
    if (hasTwin(*proxy)) {
        auto twin = twins_.find(proxy);
        fixed_.destroyProxy(twin->second, dispatcher);
        twins_.erase(twin);
    }
    moving_.destroyProxy(proxy, dispatcher);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    if (isFixed(*proxy)) {
        if (auto* waiting = static_cast<btDbvtProxy*>(proxy); !waiting->leaf) stopWaiting(*waiting);
        fixed_.setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    moving_.setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (hasTwin(*proxy)) fixed_.setAabb(twins_.at(proxy), aabbMin, aabbMax, dispatcher);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    if (waiting_) settleFixedBoxes();  // a waiting box is in neither tree
    moving_.rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    OwnRays own(rayCallback, fixedGroups_);
    fixed_.rayTest(rayFrom, rayTo, own, aabbMin, aabbMax);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    if (waiting_) settleFixedBoxes();
    moving_.aabbTest(aabbMin, aabbMax, callback);
    OwnAabbs own(callback, fixedGroups_);
    fixed_.aabbTest(aabbMin, aabbMax, own);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    moving_.calculateOverlappingPairs(dispatcher);
    // Bullet re-sorts one leaf of the resting boxes per step, from the root down,
    // for as many steps as there are boxes: in a city that is a walk through ten
    // thousand boxes every step for minutes, for a tree only the twins look into.
    fixed_.m_fixedleft = 0;
    if (fixed_.m_deferedcollide) settleFixedBoxes();
    fixed_.calculateOverlappingPairs(dispatcher);
    // Deferred, every step would walk the resting boxes along each twin's box,
    // only to find the pairs it has already.
    fixed_.m_deferedcollide = false;
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btVector3 fixedMin, fixedMax;
    moving_.getBroadphaseAabb(aabbMin, aabbMax);
    fixed_.getBroadphaseAabb(fixedMin, fixedMax);
    aabbMin.setMin(fixedMin);
    aabbMax.setMax(fixedMax);
}

// The city's boxes were all created in the fixed tree's moving set, where the
// first step would look for pairs among all of them (none can meet another) and
// the step after would move them one by one into the resting set, as Bullet
// moves any box that has kept still: they go there before the first step instead,
// in the order Bullet would have taken them.
void SplitBroadphase::settleFixedBoxes() {
    btDbvtProxy*& resting = fixed_.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
    for (int stage = 0; stage < btDbvtBroadphase::STAGECOUNT; ++stage) {
        btDbvtProxy*& list = fixed_.m_stageRoots[stage];
        for (btDbvtProxy* proxy = list; proxy;) {
            btDbvtProxy* next = proxy->links[1];
            if (isFixed(*proxy)) {
                // Off this stage's list, onto the front of the resting one.
                unlinkFromStage(*proxy);
                proxy->links[1] = resting;
                if (resting) resting->links[0] = proxy;
                resting = proxy;
                if (proxy->leaf)
                    fixed_.m_sets[0].remove(proxy->leaf);
                else
                    --waiting_;
                proxy->leaf = fixed_.m_sets[1].insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
                proxy->stage = btDbvtBroadphase::STAGECOUNT;
            }
            proxy = next;
        }
    }
}

// Destroying proxy by proxy would take each out of its tree and walk every pair
// for it: a city's ten thousand boxes would cost a noticeable pause.
void SplitBroadphase::dropAll(btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) pairs_->cleanOverlappingPair(pairs[i], dispatcher);
    for (btDbvtBroadphase* tree : {&moving_, &fixed_}) {
        // Every proxy of a tree is on one of its stage lists; the tree allocated
        // each with btAlignedAlloc, as its own destroyProxy frees them.
        for (btDbvtProxy*& list : tree->m_stageRoots) {
            for (btDbvtProxy* proxy = list; proxy;) {
                btDbvtProxy* next = proxy->links[1];
                btAlignedFree(proxy);
                proxy = next;
            }
            list = nullptr;
        }
        tree->m_sets[0].clear();
        tree->m_sets[1].clear();
    }
    twins_.clear();
    waiting_ = 0;
}

}  // namespace cb
