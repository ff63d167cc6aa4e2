// The Bullet world's box colliders that are not part of a body's shape: static
// solids, static triggers and triggers riding on bodies. Building them, following
// their objects, re-checking their fields, and letting them go.
#include <algorithm>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_bullet.h"
#include "platform/physics/physics_geometry.h"
#include "platform/core/scene.h"

namespace cb {

namespace {

constexpr size_t kStaticSlice = 16;  // static colliders whose fields are re-checked per step

}  // namespace

void BulletWorld::makeStandalone(Collider& c, Body* owner) {
    auto* box = dynamic_cast<BoxCollider*>(&c);
    if (!box) return;
    auto s = std::make_unique<Standalone>();
    s->proxy.kind = Proxy::Kind::Standalone;
    s->proxy.collider = &c;
    s->proxy.body = owner;
    s->index = standalones_.size();
    applied_.push_back({box, Vec3(0), Vec3(0), c.isTrigger, owner != nullptr});
    s->object = std::make_unique<btCollisionObject>();
    s->object->setUserPointer(&s->proxy);
    followStandalone(*s);
    int flags = 0;
    int group = kGroupStatic;
    int mask = kMaskStatic;
    if (c.isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        group = kGroupTrigger;
        mask = kMaskTrigger;
    }
    flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    s->object->setCollisionFlags(flags);
    // A rider is moved by followStandalone before each step, so Bullet's own
    // bounding-box pass over its objects would only do that work again.
    world_->addFixedObject(*s->object, group, mask);
    rayGrid_.place(*s->object, s->raySlot);
    if (!owner) c.gameObject().addTransformWatch();
    // A trigger riding on a body moves every step; everything else sleeps until moved.
    s->object->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (owner && owner->body) s->object->setIgnoreCollisionCheck(owner->body.get(), true);
    standaloneIndex_[&c] = s.get();
    if (owner) riders_.push_back(s.get());
    standalones_.push_back(std::move(s));
}

void BulletWorld::dropStandalone(Collider& c) {
    if (std::unique_ptr<Standalone> gone = unlistStandalone(c)) destroyStandalone(*gone);
}

std::unique_ptr<BulletWorld::Standalone> BulletWorld::unlistStandalone(Collider& c) {
    auto it = standaloneIndex_.find(&c);
    if (it == standaloneIndex_.end()) return nullptr;
    Standalone* s = it->second;
    if (!s->proxy.body) c.gameObject().removeTransformWatch();
    s->proxy.collider = nullptr;  // the component may go before the Bullet object does
    standaloneIndex_.erase(it);
    std::erase(riders_, s);
    const size_t index = s->index;
    std::unique_ptr<Standalone> gone = std::move(standalones_[index]);
    if (index + 1 != standalones_.size()) {
        standalones_[index] = std::move(standalones_.back());
        standalones_[index]->index = index;
        applied_[index] = applied_.back();
    }
    standalones_.pop_back();
    applied_.pop_back();
    return gone;
}

void BulletWorld::destroyStandalone(Standalone& s) {
    rayGrid_.remove(s.raySlot);
    world_->removeCollisionObject(s.object.get());
}

// Bullet objects of removed colliders and bodies go at the next sync (ray casts
// sync first), in the order they were removed, so that a scene switched off or
// destroyed wholesale does not take its thousands of boxes out of the trees one by
// one; the world's end takes them all at once.
void BulletWorld::retireStandalone(Collider& c) {
    if (std::unique_ptr<Standalone> gone = unlistStandalone(c)) {
        retired_.push_back({std::move(gone), nullptr});
        structureChanged_ = true;
    }
}

void BulletWorld::destroyRetired() {
    for (Retired& r : retired_) {
        if (r.standalone) destroyStandalone(*r.standalone);
        if (r.body) detachBody(*r.body);
    }
    retired_.clear();
}

// Applies the collider's current box and pose; cheap when nothing changed.
void BulletWorld::followStandalone(Standalone& s) {
    auto& box = static_cast<BoxCollider&>(*s.proxy.collider);
    const Mat4& world = box.gameObject().worldMatrix();
    Applied& applied = applied_[s.index];
    const bool shapeChanged = !s.shape || box.size != applied.size || box.center != applied.center;
    if (!shapeChanged && world == s.world) return;
    const ColliderFrame frame = colliderFrame(box.gameObject(), box.center, box.size);
    if (!s.shape) {
        s.shape = std::make_unique<btBoxShape>(toBt(frame.halfExtents));
        s.object->setCollisionShape(s.shape.get());
    } else if (const btVector3 half = toBt(frame.halfExtents); shapeChanged || half != s.proxy.box.halfExtents) {
        // A turning car's scale comes out a rounding apart from step to step: the
        // box is resized where it is rather than made anew each time. The sizes
        // last applied are compared, not the shape's own: its margin taken off
        // and added back may round, and a box made from the same sizes is the same.
        resizeBox(*s.shape, half);
    }
    // Both poses are written in place from one basis built in registers: copying
    // a pose just written would wait on its stores, a car's trigger every step.
    const btMatrix3x3 basis(toBt(frame.rotation));
    const btVector3 position = toBt(frame.position);
    for (btTransform* pose : {&s.object->getWorldTransform(), &s.proxy.box.frame}) {
        pose->setBasis(basis);
        pose->setOrigin(position);
    }
    s.proxy.box.halfExtents = toBt(frame.halfExtents);
    s.world = world;
    applied.size = box.size;
    applied.center = box.center;
    if (s.object->getBroadphaseHandle()) {
        btVector3 low, high;
        if (boxBroadphaseBounds(*s.object, *s.shape, low, high))
            broadphase_->setAabb(s.object->getBroadphaseHandle(), low, high, world_->getDispatcher());
        else
            world_->updateSingleAabb(s.object.get());
        rayGrid_.place(*s.object, s.raySlot);
    }
}

void BulletWorld::transformChanged(GameObject& object) {
    movedStatics_.push_back(&object);
    // While no step runs (a paused game), an object moved and read every frame
    // would pile up: keep each object once.
    if (movedStatics_.size() > 2 * standaloneIndex_.size() + 64) {
        auto byId = [](const Ref<GameObject>& r) { return std::pair(r.id().index, r.id().generation); };
        std::sort(movedStatics_.begin(), movedStatics_.end(),
                  [&](const auto& a, const auto& b) { return byId(a) < byId(b); });
        movedStatics_.erase(std::unique(movedStatics_.begin(), movedStatics_.end()), movedStatics_.end());
    }
}

// Adds the next static standalones in turn whose fields changed to due_. Each
// collider is a cache miss, every step: the next step's are fetched now, to
// arrive while the rest of the step runs.
void BulletWorld::checkStaticSlice() {
    const size_t count = std::min(kStaticSlice, applied_.size());
    for (size_t k = 0; k < count; ++k) {
        if (++staticCursor_ >= applied_.size()) staticCursor_ = 0;
        const Applied& a = applied_[staticCursor_];
        if (!a.rider && fieldsChanged(a)) due_.push_back(standalones_[staticCursor_].get());
    }
    size_t at = staticCursor_;
    for (size_t k = 0; k < count; ++k) {
        if (++at >= applied_.size()) at = 0;
        __builtin_prefetch(&applied_[at].collider->isTrigger);
        __builtin_prefetch(&applied_[at].collider->size);
    }
}

bool BulletWorld::fieldsChanged(const Applied& a) {
    return a.collider->size != a.size || a.collider->center != a.center || a.collider->isTrigger != a.trigger;
}

// Static colliders on objects that moved (or whose ancestors did).
void BulletWorld::followMovedStatics() {
    RefList<GameObject> moved;
    moved.swap(movedStatics_);
    for (const Ref<GameObject>& ref : moved)
        if (GameObject* object = ref.get())
            for (BoxCollider* box : object->getComponents<BoxCollider>())
                if (auto it = standaloneIndex_.find(box); it != standaloneIndex_.end() && !it->second->proxy.body)
                    refreshStandalone(*it->second);
}

// Follows the collider's box and pose; one whose trigger flag flipped is rebuilt
// in the other group (and `s` is gone afterwards).
void BulletWorld::refreshStandalone(Standalone& s) {
    if (applied_[s.index].trigger == s.proxy.collider->isTrigger) {
        followStandalone(s);
        return;
    }
    Collider& c = *s.proxy.collider;
    Body* owner = s.proxy.body;
    forgetContactsOf(&c, s.object.get());
    dropStandalone(c);
    if (owner) {
        owner->dirty = true;
        pending_.push_back(&c);
    } else {
        makeStandalone(c, nullptr);
    }
}

}  // namespace cb
