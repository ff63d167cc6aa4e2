// Trigger and collision hooks of the Bullet world, read from the dispatcher's
// contact manifolds after each step.
//
// Triggers: a pair of touching colliders (one of them a trigger) gives each side's
// receiver (the object of the attached body, else the collider's own object) the
// other collider. A receiver hears enter once when the first of its colliders
// starts touching the other collider, stay every step after that, and exit when
// the last one stops touching it or either side leaves the world.
// Collisions: solid contacts between two receivers; enter once, then stay.
#include <algorithm>
#include <tuple>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_bullet.h"

namespace cb {

namespace {

// Solid contacts count from this separation, metres (Bullet keeps points a little
// beyond touching).
constexpr float kTouchDistance = 0.01f;

uint64_t stableId(const Object* o) { return o ? (uint64_t(o->id().index) << 32) | o->id().generation : 0; }

std::pair<uint64_t, uint64_t> orderedKey(const Object* a, const Object* b) {
    const uint64_t x = stableId(a), y = stableId(b);
    return x < y ? std::pair{x, y} : std::pair{y, x};
}

// Calls `f` on every live component of the receiver.
template <class F>
void eachLiveComponent(GameObject& receiver, F&& f) {
    // By index: a hook may add components (destroyed ones stay in the list until
    // the end of the frame, marked dead).
    for (size_t i = 0; i < receiver.components().size(); ++i)
        if (Component* c = receiver.components()[i].get(); c->isActiveAndEnabled()) f(*c);
}

Vec3 velocityOf(DynamicsWorld& world, const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body) return Vec3(0);
    world.settleVelocity(*body);
    return toVec(body->getLinearVelocity());
}

using Phase = BulletWorld::TriggerEvent::Phase;

}  // namespace

namespace {

// Sorts and keeps the first touch of each key.
void settle(BulletWorld::Touches& touches) {
    std::stable_sort(touches.begin(), touches.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    touches.erase(std::unique(touches.begin(), touches.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
                  touches.end());
}

bool hasKey(const BulletWorld::Touches& touches, const BulletWorld::PairKey& key) {
    auto it = std::lower_bound(touches.begin(), touches.end(), key, [](const auto& t, const auto& k) { return t.first < k; });
    return it != touches.end() && it->first == key;
}

using Heard = BulletWorld::Heard;

std::vector<Heard> heardBy(const BulletWorld::Touches& touches) {
    std::vector<Heard> sides;
    sides.reserve(touches.size() * 2);
    for (const auto& [key, t] : touches) {
        sides.push_back({{stableId(t.a.receiver), stableId(t.b.collider)}, 2 * t.order, t.a.receiver, t.b.collider});
        sides.push_back({{stableId(t.b.receiver), stableId(t.a.collider)}, 2 * t.order + 1, t.b.receiver, t.a.collider});
    }
    std::sort(sides.begin(), sides.end(), [](const Heard& x, const Heard& y) { return std::tie(x.key, x.order) < std::tie(y.key, y.order); });
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    return sides;
}

uint32_t orderOf(const Heard& h) { return h.order; }
uint32_t orderOf(const std::pair<BulletWorld::PairKey, BulletWorld::Touch>& t) { return t.second.order; }

// Ids tell contacts apart but differ between two loads of one scene; the order
// Bullet finds contacts in does not, so hooks follow that.
template <class T>
std::vector<const T*> inFoundOrder(const std::vector<T>& items) {
    std::vector<const T*> out;
    out.reserve(items.size());
    for (const T& item : items) out.push_back(&item);
    std::sort(out.begin(), out.end(), [](const T* x, const T* y) { return orderOf(*x) < orderOf(*y); });
    return out;
}


}  // namespace

void BulletWorld::gatherTouches(Touches& triggers, Touches& collisions) const {
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const auto* p0 = static_cast<const Proxy*>(m->getBody0()->getUserPointer());
        const auto* p1 = static_cast<const Proxy*>(m->getBody1()->getUserPointer());
        if (!p0 || !p1 || p0->kind == Proxy::Kind::Ground || p1->kind == Proxy::Kind::Ground) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() >= kTouchDistance) continue;
            Side a{p0->receiver(), p0->colliderAt(pt.m_index0), m->getBody0()};
            Side b{p1->receiver(), p1->colliderAt(pt.m_index1), m->getBody1()};
            if (!a.collider || !b.collider || !a.receiver || a.receiver == b.receiver) continue;
            collisions.push_back({orderedKey(a.receiver, b.receiver),
                                  Touch{a, b, toVec(pt.getPositionWorldOnB()), uint32_t(collisions.size())}});
        }
    }
    gatherTriggerTouches(triggers);
    settle(triggers);
    settle(collisions);
}

// Trigger overlaps from the broadphase pairs, box against box: the narrow phase
// skips every pair with a trigger in it.
void BulletWorld::gatherTriggerTouches(Touches& triggers) const {
    const btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto* o0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
        const auto* p0 = static_cast<const Proxy*>(o0->getUserPointer());
        const auto* p1 = static_cast<const Proxy*>(o1->getUserPointer());
        if (!p0 || !p1 || p0->kind == Proxy::Kind::Ground || p1->kind == Proxy::Kind::Ground) continue;
        GameObject* r0 = p0->receiver();
        GameObject* r1 = p1->receiver();
        if (!r0 || !r1 || r0 == r1) continue;
        p0->eachBox(*o0, [&](Collider* c0, const OrientedBox& box0) {
            p1->eachBox(*o1, [&](Collider* c1, const OrientedBox& box1) {
                if (!c0->isTrigger && !c1->isTrigger) return;
                if (!boxesOverlap(box0, box1)) return;
                const Vec3 point = toVec((box0.frame.getOrigin() + box1.frame.getOrigin()) * 0.5f);
                triggers.push_back({orderedKey(c0, c1), Touch{{r0, c0, o0}, {r1, c1, o1}, point, uint32_t(triggers.size())}});
            });
        });
    }
}

void BulletWorld::applyTriggers(Touches next, bool withStay) {
    const std::vector<Heard> before = std::move(heard_);
    heard_ = heardBy(next);
    const std::vector<Heard>& after = heard_;
    triggerTouches_ = std::move(next);

    std::vector<TriggerEvent> events;
    for (const Heard* h : inFoundOrder(before))
        if (!std::binary_search(after.begin(), after.end(), *h)) events.push_back({Phase::Exit, h->receiver, h->other});
    for (const Heard* h : inFoundOrder(after)) {
        const bool continuing = std::binary_search(before.begin(), before.end(), *h);
        if (!continuing || withStay) events.push_back({continuing ? Phase::Stay : Phase::Enter, h->receiver, h->other});
    }
    if (holdHooks_)
        heldEvents_.insert(heldEvents_.end(), events.begin(), events.end());
    else
        deliver(events);
}

void BulletWorld::deliver(const std::vector<TriggerEvent>& events) {
    for (const TriggerEvent& e : events) {
        GameObject* receiver = e.receiver.get();
        Collider* other = e.other.get();
        if (!receiver || !other) continue;
        // An earlier hook may have switched either side off; its exit has been sent.
        if (e.phase != Phase::Exit && (!receiver->activeInHierarchy() || !other->isActiveAndEnabled())) continue;
        eachLiveComponent(*receiver, [&](Component& c) {
            switch (e.phase) {
                case Phase::Enter: c.onTriggerEnter(*other); break;
                case Phase::Stay: c.onTriggerStay(*other); break;
                case Phase::Exit: c.onTriggerExit(*other); break;
            }
        });
    }
}

void BulletWorld::deliverCollisions(const Touches& next) {
    struct Event {
        bool enter;
        Ref<GameObject> receiver;
        Ref<GameObject> otherObject;
        Ref<Collider> otherCollider;
        Collision collision;
    };
    std::vector<Event> events;
    for (const auto* touch : inFoundOrder(next)) {
        const auto& [key, t] = *touch;
        const bool enter = !hasKey(collisionTouches_, key);
        const Vec3 va = velocityOf(*world_, t.a.object), vb = velocityOf(*world_, t.b.object);
        events.push_back({enter, t.a.receiver, t.b.receiver, t.b.collider, {t.b.receiver, t.b.collider, t.point, va - vb}});
        events.push_back({enter, t.b.receiver, t.a.receiver, t.a.collider, {t.a.receiver, t.a.collider, t.point, vb - va}});
    }
    collisionTouches_ = next;
    for (const Event& e : events) {
        GameObject* receiver = e.receiver.get();
        if (!receiver || !e.otherObject || !e.otherCollider || !receiver->activeInHierarchy() ||
            !e.otherCollider->isActiveAndEnabled())
            continue;
        eachLiveComponent(*receiver, [&](Component& c) {
            if (e.enter)
                c.onCollisionEnter(e.collision);
            else
                c.onCollisionStay(e.collision);
        });
    }
}

void BulletWorld::reportContacts() {
    Touches triggers, collisions;
    gatherTouches(triggers, collisions);
    applyTriggers(std::move(triggers), true);
    deliverCollisions(collisions);
}

// Ends every contact of a collider (or of a whole Bullet object) leaving the
// world: triggers hear their exits now; collisions simply stop.
void BulletWorld::forgetContactsOf(const Collider* collider, const btCollisionObject* object) {
    auto involved = [&](const auto& kv) {
        const Touch& t = kv.second;
        return (collider && (t.a.collider == collider || t.b.collider == collider)) ||
               (object && (t.a.object == object || t.b.object == object));
    };
    std::erase_if(collisionTouches_, involved);
    if (std::none_of(triggerTouches_.begin(), triggerTouches_.end(), involved)) return;
    Touches rest = triggerTouches_;
    std::erase_if(rest, involved);
    applyTriggers(std::move(rest), false);
}

}  // namespace cb
