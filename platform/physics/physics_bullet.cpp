// The Bullet world: building bodies and colliders from components, following their
// transforms, stepping, writing the results back, and ray casts. Contacts live in
// physics_contacts.cpp, the raycast vehicle in physics_vehicle.cpp, colliders
// without a body of their own in physics_standalones.cpp.
#include "platform/physics/physics_bullet.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_convert.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/scene.h"

namespace cb {

namespace {

constexpr float kGroundTile = 200;  // metres, side of a ground tile
constexpr float kBroadphaseMargin = 0.05f;  // metres Bullet grows every broadphase box by
constexpr float kGroundDepth = 20;  // metres below y = 0

// A kinematic body reads its pose from its object each step; Bullet derives the
// body's velocity from the move, so a car driven by its transform pushes the bus.
class FollowTransform final : public btMotionState {
public:
    FollowTransform(GameObject& object, Vec3 centerOfMass) : object_(object), centerOfMass_(centerOfMass) {}
    void getWorldTransform(btTransform& out) const override { placeBodyFrame(out, object_, centerOfMass_); }
    void setWorldTransform(const btTransform&) override {}

private:
    GameObject& object_;
    Vec3 centerOfMass_;
};

class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Trigger overlaps are tested box against box from the broadphase pairs
        // (physics_contacts.cpp): they need no contact manifold.
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
        return a->isActive() || b->isActive();
    }
};

// A wheel ray comes down from above onto a tile's flat top at y = 0 (the box's
// margin is inside its half extents, so the top is exactly there): the plane
// gives the hit without Bullet's iterative convex cast. True when that settles
// the tile, hit or miss; a ray starting at or under the top is left to Bullet.
bool hitGroundTop(const btVector3& from, const btVector3& to, const btCollisionObject& tile,
                  btCollisionWorld::RayResultCallback& nearest) {
    if (!(from.y() > 0)) return false;
    if (to.y() > 0) return true;  // ends above the ground: nothing of a tile to hit
    const btScalar fraction = from.y() / (from.y() - to.y());
    const btVector3 point = from.lerp(to, fraction);
    const btVector3& centre = tile.getWorldTransform().getOrigin();
    const btScalar half = kGroundTile / 2;
    if (!(std::abs(point.x() - centre.x()) <= half && std::abs(point.z() - centre.z()) <= half)) return true;
    if (fraction >= nearest.m_closestHitFraction) return true;
    btCollisionWorld::LocalRayResult result(&tile, nullptr, btVector3(0, 1, 0), fraction);
    nearest.addSingleResult(result, true);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Proxy

Collider* BulletWorld::Proxy::colliderAt(int part) const {
    if (kind == Kind::Standalone) return collider;
    if (kind != Kind::Body || !body) return nullptr;
    if (part < 0 || part >= int(body->parts.size())) return body->parts.size() == 1 ? body->parts[0] : nullptr;
    return body->parts[size_t(part)];
}

GameObject* BulletWorld::Proxy::receiver() const {
    if (body) return &body->rb->gameObject();
    if (collider) return &collider->gameObject();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Construction

BulletWorld::BulletWorld(Scene& scene)
    : scene_(scene),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get())),
      // Moving proxies are fattened by their own size towards where they go, so
      // a car at town speed refits its box every few steps instead of every step.
      broadphase_(std::make_unique<SplitBroadphase>(kGroupStatic | kGroupGround, 1.0f)),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Static objects sleep and are refreshed by hand when they move (followStandalone).
    world_->setForceUpdateAllAabbs(false);
    groundTileShape_ = std::make_unique<btBoxShape>(btVector3(kGroundTile / 2, kGroundDepth / 2, kGroundTile / 2));
}

BulletWorld::~BulletWorld() {
    for (auto& b : bodies_) detachBody(*b);
    for (Retired& r : retired_)
        if (r.body) detachBody(*r.body);
    // Everything else lives in the broadphase only, which lets go of it all at once.
    broadphase_->dropAll(dispatcher_.get());
}

// Makes sure the tile under `position` and its eight neighbours exist.
void BulletWorld::layGroundAround(Vec3 position) {
    if (!insideWorld(position)) return;  // the tile indices would overflow
    const int cx = int(std::floor(position.x / kGroundTile));
    const int cz = int(std::floor(position.z / kGroundTile));
    // Tiles stay once laid: a body still on the tile last laid around needs none.
    if (laidAround_ == std::pair(cx, cz)) return;
    laidAround_ = {cx, cz};
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            auto& tile = groundTiles_[{cx + dx, cz + dz}];
            if (tile) continue;
            tile = std::make_unique<btCollisionObject>();
            tile->setCollisionShape(groundTileShape_.get());
            tile->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            tile->setUserPointer(&groundProxy_);
            const btVector3 centre((float(cx + dx) + 0.5f) * kGroundTile, -kGroundDepth / 2,
                                   (float(cz + dz) + 0.5f) * kGroundTile);
            tile->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
            world_->addFixedObject(*tile, kGroupGround, kMaskGround);
            tile->forceActivationState(ISLAND_SLEEPING);
        }
}

// ---------------------------------------------------------------------------
// Registration: cheap bookkeeping only; Bullet objects are built at the next sync.

void BulletWorld::add(Collider& collider) {
    if (!colliders_.insert(&collider).second) return;
    pending_.push_back(&collider);
    structureChanged_ = true;
}

void BulletWorld::remove(Collider& collider) {
    // A collider still in pending_ stays there: placing skips what is no longer
    // registered, and taking each out here would walk the list once per removal.
    if (colliders_.erase(&collider) == 0) return;
    if (tearingDown_) {
        auto s = standaloneIndex_.find(&collider);
        forgetContactsOf(&collider, s != standaloneIndex_.end() ? s->second->object.get() : nullptr);
        return;
    }
    if (auto part = partIndex_.find(&collider); part != partIndex_.end()) {
        Body& b = *part->second;
        std::replace(b.parts.begin(), b.parts.end(), &collider, static_cast<Collider*>(nullptr));
        b.dirty = true;
        partIndex_.erase(part);
    }
    const btCollisionObject* object = nullptr;
    if (auto s = standaloneIndex_.find(&collider); s != standaloneIndex_.end()) object = s->second->object.get();
    forgetContactsOf(&collider, object);
    retireStandalone(collider);
}

void BulletWorld::add(Rigidbody& rb) {
    if (bodyIndex_.count(&rb)) return;
    structureChanged_ = true;
    auto body = std::make_unique<Body>();
    body->rb = &rb;
    body->proxy.kind = Proxy::Kind::Body;
    body->proxy.body = body.get();
    bodyIndex_[&rb] = body.get();
    bodies_.push_back(std::move(body));
}

void BulletWorld::remove(Rigidbody& rb) {
    auto found = bodyIndex_.find(&rb);
    if (found == bodyIndex_.end()) return;
    if (rb.velocityPending_) settleVelocity(rb);
    Body& b = *found->second;
    // Its colliders leave the body: their contacts end now, and those still
    // registered become static (or plain triggers) at the next sync.
    for (Collider* part : b.parts)
        if (part) forgetContactsOf(part, nullptr);
    // Listed after the exits above, whose hooks may switch riders off.
    std::vector<Collider*> riding;
    for (Standalone* s : riders_)
        if (s->proxy.body == &b) riding.push_back(s->proxy.collider);
    for (Collider* c : riding) forgetContactsOf(c, standaloneIndex_[c]->object.get());
    forgetContactsOf(nullptr, b.body.get());
    bodyIndex_.erase(found);
    if (tearingDown_) return;
    for (Collider* part : b.parts) {
        if (!part) continue;
        partIndex_.erase(part);
        pending_.push_back(part);
    }
    for (Collider* c : riding) {
        retireStandalone(*c);
        pending_.push_back(c);
    }
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const std::unique_ptr<Body>& p) { return p.get() == &b; });
    retired_.push_back({nullptr, std::move(*it)});
    bodies_.erase(it);
    structureChanged_ = true;
}

void BulletWorld::add(WheelCollider& wheel) {
    if (!wheelColliders_.insert(&wheel).second) return;
    structureChanged_ = true;
    if (Body* b = registeredBody(wheel)) b->dirty = true;
}

void BulletWorld::remove(WheelCollider& wheel) {
    if (wheelColliders_.erase(&wheel) == 0 || tearingDown_) return;
    for (auto& b : bodies_)
        if (std::find(b->wheels.begin(), b->wheels.end(), &wheel) != b->wheels.end()) {
            std::replace(b->wheels.begin(), b->wheels.end(), &wheel, static_cast<WheelCollider*>(nullptr));
            b->dirty = true;
        }
}

BulletWorld::Body* BulletWorld::bodyOf(const Rigidbody& rb) const {
    auto it = bodyIndex_.find(&rb);
    return it == bodyIndex_.end() ? nullptr : it->second;
}

BulletWorld::Body* BulletWorld::registeredBody(const Collider& c) const {
    const Rigidbody* rb = c.attachedRigidbody();
    return rb ? bodyOf(*rb) : nullptr;
}

// ---------------------------------------------------------------------------
// Bodies

void BulletWorld::detachBody(Body& b) {
    if (!b.inWorld) return;
    rayGrid_.remove(b.raySlot);
    if (b.vehicle) world_->removeAction(b.vehicle.get());
    if (b.probe) world_->removeAction(b.probe.get());
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// (Re)builds the compound shape from the solid box colliders below the body, then
// the vehicle from its wheels. The Bullet body keeps its identity, pose and velocity.
void BulletWorld::buildBody(Body& b) {
    Rigidbody& rb = *b.rb;
    GameObject& object = rb.gameObject();
    if (b.body) world_->settleVelocity(*b.body);
    const btVector3 linear = b.body ? b.body->getLinearVelocity() : toBt(rb.velocity_);
    const btVector3 angular = b.body ? b.body->getAngularVelocity() : toBt(rb.angularVelocity_);
    detachBody(b);

    for (Collider* c : b.parts)
        if (c) partIndex_.erase(c);
    b.parts.clear();
    b.boxes.clear();
    b.compound = std::make_unique<btCompoundShape>();
    b.kinematic = rb.isKinematic;
    b.mass = rb.mass;
    b.centerOfMass = rb.centerOfMass;
    const btTransform frame = bodyFrame(object, rb.centerOfMass);
    const btTransform toBody = frame.inverse();
    std::vector<BoxCollider*> triggers;
    for (BoxCollider* box : object.getComponentsInChildren<BoxCollider>()) {
        if (!colliders_.count(box)) continue;
        if (box->attachedRigidbody() != &rb) continue;
        std::erase(pending_, static_cast<Collider*>(box));
        if (box->isTrigger) {
            triggers.push_back(box);
            continue;
        }
        if (standaloneIndex_.count(box)) {
            forgetContactsOf(box, standaloneIndex_[box]->object.get());
            dropStandalone(*box);
        }
        const ColliderFrame part = colliderFrame(box->gameObject(), box->center, box->size);
        b.boxes.push_back(std::make_unique<btBoxShape>(toBt(part.halfExtents)));
        b.compound->addChildShape(toBody * btTransform(toBt(part.rotation), toBt(part.position)), b.boxes.back().get());
        b.parts.push_back(box);
        partIndex_[box] = &b;
    }

    btCollisionShape* shape = b.compound.get();
    btVector3 inertia(0, 0, 0);
    const float mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-3f);
    if (b.parts.empty()) {
        b.emptyShape = std::make_unique<btEmptyShape>();
        shape = b.emptyShape.get();
        inertia = btVector3(1, 1, 1) * mass / 6.0f;  // a unit cube's
    } else if (mass > 0) {
        b.compound->calculateLocalInertia(mass, inertia);
    }

    b.motion.reset();
    if (b.kinematic) b.motion = std::make_unique<FollowTransform>(object, rb.centerOfMass);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
        info.m_friction = 0.5f;
        info.m_restitution = 0;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.proxy);
    } else {
        b.body->setMotionState(b.motion.get());
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
    }
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    b.body->setDamping(0, 0);  // our own drag rule is applied in writeBack
    world_->addRigidBody(b.body.get(), b.kinematic ? kGroupKinematic : kGroupDynamic,
                         b.kinematic ? kMaskKinematic : kMaskDynamic);
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    if (!b.parts.empty()) rayGrid_.place(*b.body, b.raySlot);
    if (!rb.useGravity) {
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0, 0, 0));
    } else {
        b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(world_->getGravity());
    }
    if (!b.kinematic) {
        b.body->setLinearVelocity(linear);
        b.body->setAngularVelocity(angular);
    }
    b.inWorld = true;
    for (BoxCollider* box : triggers)
        if (!standaloneIndex_.count(box) || standaloneIndex_[box]->proxy.body != &b) {
            forgetContactsOf(box, nullptr);
            dropStandalone(*box);
            makeStandalone(*box, &b);
        }
    buildVehicle(b);
    b.version = object.transformVersion();
    b.dirty = false;
}

// Kinematic bodies are carried by FollowTransform; dynamic ones notice a teleport
// (someone else wrote the transform) and any velocity set from outside.
void BulletWorld::followBody(Body& b) {
    Rigidbody& rb = *b.rb;
    GameObject& object = rb.gameObject();
    if (b.kinematic) {
        if (rb.teleported_) {
            // A placed car must not get a velocity from the jump.
            b.body->setInterpolationWorldTransform(bodyFrame(object, rb.centerOfMass));
            rb.teleported_ = false;
        }
        return;
    }
    if (object.transformVersion() != b.version || rb.teleported_) {
        const btTransform frame = bodyFrame(object, rb.centerOfMass);
        b.body->setWorldTransform(frame);
        b.body->setInterpolationWorldTransform(frame);
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->clearForces();
        if (b.vehicle) b.vehicle->resetSuspension();
        world_->updateSingleAabb(b.body.get());
        if (!b.parts.empty()) rayGrid_.place(*b.body, b.raySlot);
        b.version = object.transformVersion();
        rb.teleported_ = false;
        if (!rb.velocityDirty_) rb.velocity_ = rb.angularVelocity_ = Vec3(0);
    }
    if (rb.velocityDirty_) {
        b.body->setLinearVelocity(toBt(rb.velocity_));
        b.body->setAngularVelocity(toBt(rb.angularVelocity_));
        rb.velocityDirty_ = false;
    }
}

// A pose or velocity set from outside that is not finite, or a pose beyond the
// world's limit, would spread through the solver to every body it touches: the
// body stays as the last step left it, and the log says what was refused.
void BulletWorld::refuseBadMove(Body& b) {
    Rigidbody& rb = *b.rb;
    GameObject& object = rb.gameObject();
    const bool moved = object.transformVersion() != b.version || rb.teleported_;
    const Quat q = object.rotation();
    const bool poseOk = !moved || (insideWorld(object.position()) && std::isfinite(q.x + q.y + q.z + q.w));
    const Vec3 v = rb.velocity_, w = rb.angularVelocity_;
    const bool velocityOk = !rb.velocityDirty_ || std::isfinite(v.x + v.y + v.z + w.x + w.y + w.z);
    if (poseOk && velocityOk) return;
    Log& log = scene_.engine().log();
    if (!poseOk)
        log.write("PHYSICS: \"" + object.name() + "\" cannot be placed at " + printValue(object.position()) +
                  " with rotation " + printValue(q) + ": not finite, or outside the world; it stays where it was");
    else
        log.write("PHYSICS: \"" + object.name() + "\" cannot move at " + printValue(v) + "; it keeps its velocity");
    const btTransform& t = b.body->getWorldTransform();
    const Quat rotation = toQuat(t.getRotation());
    object.setWorldPoseFromPhysics(toVec(t.getOrigin()) - rotation * rb.centerOfMass, rotation);
    b.version = object.transformVersion();
    world_->settleVelocity(*b.body);
    rb.velocity_ = toVec(b.body->getLinearVelocity());
    rb.angularVelocity_ = toVec(b.body->getAngularVelocity());
    rb.teleported_ = rb.velocityDirty_ = rb.velocityPending_ = false;
}

void BulletWorld::settleVelocity(const Rigidbody& rb) {
    rb.velocityPending_ = false;
    const Body* b = bodyOf(rb);
    if (!b || !b->body) return;
    world_->settleVelocity(*b->body);
    rb.velocity_ = toVec(b->body->getLinearVelocity());
    rb.angularVelocity_ = toVec(b->body->getAngularVelocity());
}

void BulletWorld::writeBack(Body& b, float dt) {
    Rigidbody& rb = *b.rb;
    if (!b.kinematic) {
        // The engine's linear drag: v *= 1 / (1 + drag * dt) per step.
        const btScalar linearFactor = 1.0f / (1.0f + std::max(rb.drag, 0.0f) * dt);
        const btScalar angularFactor = 1.0f / (1.0f + std::max(rb.angularDrag, 0.0f) * dt);
        b.body->setLinearVelocity(b.body->getLinearVelocity() * linearFactor);
        b.body->setAngularVelocity(b.body->getAngularVelocity() * angularFactor);
        if (b.probe) {
            rb.velocity_ = toVec(b.probe->linear * linearFactor);
            rb.angularVelocity_ = toVec(b.probe->angular * angularFactor);
        } else {
            rb.velocity_ = toVec(b.body->getLinearVelocity());
            rb.angularVelocity_ = toVec(b.body->getAngularVelocity());
        }
        const btTransform& t = b.body->getWorldTransform();
        const Quat rotation = toQuat(t.getRotation());
        rb.gameObject().setWorldPoseFromPhysics(toVec(t.getOrigin()) - rotation * rb.centerOfMass, rotation);
        b.version = rb.gameObject().transformVersion();
        rb.velocityPending_ = false;
    } else {
        rb.velocityPending_ = true;  // from the move, when asked for
    }
    writeWheelPoses(b, dt);
}

// ---------------------------------------------------------------------------
// Stepping

void BulletWorld::placePending() {
    std::vector<Collider*> pending;
    pending.swap(pending_);
    // A scene's build brings its thousands of boxes at once: the index is sized
    // for them up front rather than rehashed a dozen times on the way.
    if (pending.size() > standaloneIndex_.size()) standaloneIndex_.reserve(standaloneIndex_.size() + pending.size());
    for (Collider* c : pending) {
        if (!colliders_.count(c) || partIndex_.count(c)) continue;
        if (Body* owner = registeredBody(*c)) {
            owner->dirty = true;
            pending_.push_back(c);  // claimed by the body's rebuild below
        } else if (!standaloneIndex_.count(c) || standaloneIndex_[c]->proxy.body) {
            forgetContactsOf(c, nullptr);
            dropStandalone(*c);
            makeStandalone(*c, nullptr);
        }
    }
}

void BulletWorld::sync(float dt) {
    destroyRetired();
    placePending();
    for (auto& b : bodies_) {
        Rigidbody& rb = *b->rb;
        if (rb.isKinematic != b->kinematic || rb.centerOfMass != b->centerOfMass) b->dirty = true;
        for (Collider* part : b->parts)
            if (part && part->isTrigger) b->dirty = true;
        if (b->body) refuseBadMove(*b);  // before a rebuild reads the pose
        if (b->dirty) {
            buildBody(*b);
        } else if (rb.mass != b->mass && !b->kinematic) {
            btVector3 inertia(1, 1, 1);
            if (!b->parts.empty()) b->compound->calculateLocalInertia(std::max(rb.mass, 1e-3f), inertia);
            b->body->setMassProps(std::max(rb.mass, 1e-3f), inertia);
            b->mass = rb.mass;
        }
        followBody(*b);
        applyWheelInputs(*b, dt);
        if (!b->kinematic) layGroundAround(rb.gameObject().position());
    }
    pending_.clear();  // solid colliders whose body was rebuilt above
    followMovedStatics();
    // Triggers riding on bodies follow them every step. A static collider's
    // fields hardly ever change once built, and a city has thousands: they are
    // re-checked a slice per step.
    // (A refresh may drop a rider from riders_, so they are listed first.)
    due_.assign(riders_.begin(), riders_.end());
    checkStaticSlice();
    for (Standalone* s : due_) refreshStandalone(*s);
    structureChanged_ = !pending_.empty();
}

void BulletWorld::syncHoldingHooks(float dt) {
    holdHooks_ = true;
    sync(dt);
    if (!pending_.empty()) sync(dt);  // colliders that moved into a body in the first pass
    holdHooks_ = false;
    std::vector<TriggerEvent> held;
    held.swap(heldEvents_);
    deliver(held);
}

void BulletWorld::step(float dt) {
    if (dt <= 0) return;
    syncHoldingHooks(dt);
    bodiesFiled_ = false;
    world_->stepSimulation(dt, 0, dt);
    for (auto& b : bodies_) writeBack(*b, dt);
    // The first wheel ray filed the bodies after Bullet last refitted their boxes;
    // nothing refits them again within the step.
    if (!bodiesFiled_) fileBodies();
    reportContacts();
}

// ---------------------------------------------------------------------------
// Ray casts

// The nearest box the segment enters, skipping the ground, objects on the
// ignore layer and boxes the ray starts inside (as rays do in the engine we
// imitate).
BulletWorld::RayHit BulletWorld::nearestRayHit(const btVector3& from, const btVector3& to) {
    RayHit best;
    rayGrid_.eachNear(from, to, [&](const btCollisionObject& object) {
        const auto* p = static_cast<const Proxy*>(object.getUserPointer());
        if (!p || p->kind == Proxy::Kind::Ground) return;
        p->eachBox(object, [&](Collider* c, const OrientedBox& box) {
            btScalar fraction = 1;
            btVector3 normal;
            if (!rayEntersBox(box, from, to, fraction, normal) || fraction >= best.fraction) return;
            if (c->gameObject().layer() == kLayerIgnoreRaycast) return;
            best = {c, fraction, normal};
        });
    });
    return best;
}

void BulletWorld::fileBodies() {
    for (auto& b : bodies_)
        if (b->inWorld && !b->parts.empty()) rayGrid_.place(*b->body, b->raySlot);
    bodiesFiled_ = true;
}

void BulletWorld::solidRayTest(const btVector3& from, const btVector3& to, const btCollisionObject& self,
                               btCollisionWorld::RayResultCallback& nearest) {
    if (!bodiesFiled_) fileBodies();
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    auto test = [&](const btCollisionObject& object) {
        if (&object == &self || !object.hasContactResponse()) return;
        // Bullet's cast is costly and counts a ray passing within a centimetre of a
        // box as a hit: a static box the ray clears by the broadphase margin is skipped.
        const auto* p = static_cast<const Proxy*>(object.getUserPointer());
        if (p && p->kind == Proxy::Kind::Standalone && !segmentMeetsBox(p->box, from, to, kBroadphaseMargin)) return;
        btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object), object.getCollisionShape(),
                                        object.getWorldTransform(), nearest);
    };
    // Dynamic bodies have moved on since their boxes were last updated: each is
    // tested wherever it is.
    for (auto& b : bodies_)
        if (b->inWorld && !b->kinematic) test(*b->body);
    // Bullet's own test looks at every box within its broadphase margin of the ray;
    // grazing hits found there must be found here too.
    rayGrid_.eachNear(
        from, to,
        [&](const btCollisionObject& object) {
            if (object.isStaticOrKinematicObject()) test(object);
        },
        kBroadphaseMargin);
    // No tile lies out there, and no int would hold its index.
    if (!insideWorld(toVec(from)) || !insideWorld(toVec(to))) return;
    const int x0 = int(std::floor(std::min(from.x(), to.x()) / kGroundTile));
    const int x1 = int(std::floor(std::max(from.x(), to.x()) / kGroundTile));
    const int z0 = int(std::floor(std::min(from.z(), to.z()) / kGroundTile));
    const int z1 = int(std::floor(std::max(from.z(), to.z()) / kGroundTile));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            if (auto tile = groundTiles_.find({x, z}); tile != groundTiles_.end())
                if (!hitGroundTop(from, to, *tile->second, nearest)) test(*tile->second);
}

bool BulletWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
    if (!(maxDistance > 0) || !(glm::length(direction) >= 1e-6f) || !insideWorld(origin)) return false;
    if (structureChanged_) syncHoldingHooks(0);
    const Vec3 dir = glm::normalize(direction);
    const RayHit nearest = nearestRayHit(toBt(origin), toBt(origin + dir * maxDistance));
    if (!nearest.collider) return false;
    hit.collider = nearest.collider;
    hit.distance = nearest.fraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = toVec(nearest.normal);
    return true;
}

std::unique_ptr<PhysicsWorld> createPhysicsWorld(Scene& scene) { return std::make_unique<BulletWorld>(scene); }

}  // namespace cb
