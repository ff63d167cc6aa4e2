// The Bullet implementation of PhysicsWorld (private to platform/).
//
// Components register in onEnable/onDisable; the Bullet objects behind them are
// built lazily at the next step or ray cast, so fields written right after
// addComponent (size, isTrigger, mass, wheel radius) are honoured. Each step:
//   sync        build pending shapes, follow moved transforms, detect teleports,
//               hand wheel inputs to the vehicles
//   simulate    one Bullet step of exactly dt
//   write back  linear drag, poses and velocities, wheel poses
//   report      trigger enter/stay/exit and collision enter/stay from the manifolds
//
// Collision groups (our own, Bullet's default filter drops static/kinematic pairs):
// dynamic bodies meet everything; kinematic bodies meet dynamic bodies and
// triggers; triggers meet bodies and other triggers; static solids and the ground
// plane meet dynamic bodies only.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics/bullet_dynamics_world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_geometry.h"
#include "platform/physics/physics_ray_grid.h"
#include "platform/physics/split_broadphase.h"

namespace cb {

// Collision filter groups and what each meets (see the banner).
inline constexpr int kGroupStatic = 1 << 0;
inline constexpr int kGroupDynamic = 1 << 1;
inline constexpr int kGroupKinematic = 1 << 2;
inline constexpr int kGroupTrigger = 1 << 3;
inline constexpr int kGroupGround = 1 << 4;
inline constexpr int kMaskDynamic = kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTrigger | kGroupGround;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
inline constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupTrigger;
inline constexpr int kMaskStatic = kGroupDynamic;
inline constexpr int kMaskGround = kGroupDynamic;

// Records a vehicle body's velocity after integration, before the vehicle's own
// action adds next step's suspension and tyre impulses: that is the velocity the
// body moved with (a bus at rest would otherwise read g * dt upwards).
struct VelocityProbe final : btActionInterface {
    explicit VelocityProbe(const btRigidBody& body) : body(body) {}
    void updateAction(btCollisionWorld*, btScalar) override {
        linear = body.getLinearVelocity();
        angular = body.getAngularVelocity();
    }
    void debugDraw(btIDebugDraw*) override {}
    const btRigidBody& body;
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
};

class BulletWorld final : public PhysicsWorld {
public:
    explicit BulletWorld(Scene& scene);
    ~BulletWorld() override;

    void step(float dt) override;
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) override;
    void transformChanged(GameObject& object) override;
    void settleVelocity(const Rigidbody& rb) override;

    void add(Collider& collider) override;
    void remove(Collider& collider) override;
    void add(Rigidbody& body) override;
    void remove(Rigidbody& body) override;
    void add(WheelCollider& wheel) override;
    void remove(WheelCollider& wheel) override;
    void beginTeardown() override { tearingDown_ = true; }

    // The solid objects other than `self` on the segment, each tested as Bullet's
    // own ray test tests it (wheel suspension rays; `nearest` keeps the nearest).
    void solidRayTest(const btVector3& from, const btVector3& to, const btCollisionObject& self,
                      btCollisionWorld::RayResultCallback& nearest);

    struct Body;
    // What a Bullet collision object stands for (its user pointer).
    struct Proxy {
        enum class Kind { Ground, Standalone, Body } kind = Kind::Ground;
        Collider* collider = nullptr;  // Standalone
        Body* body = nullptr;          // Body; for a standalone trigger under a body, its owner
        OrientedBox box;               // Standalone: the box in world space
        // The collider hit or touched: for a body, the compound child at `part`.
        Collider* colliderAt(int part) const;
        // Calls f(collider, box) for each live box collider this object stands for.
        template <class F>
        void eachBox(const btCollisionObject& object, F&& f) const;
        // The object whose components hear this side's trigger and collision hooks.
        GameObject* receiver() const;
    };

    // A box collider on its own: static solid, static trigger, or a trigger that
    // follows a body (triggers never join a body's compound shape).
    struct Standalone {
        Proxy proxy;
        std::unique_ptr<btBoxShape> shape;
        std::unique_ptr<btCollisionObject> object;
        Mat4 world{0.0f};  // the collider object's world matrix last applied
        RayGrid::Slot raySlot = RayGrid::kNoSlot;
        size_t index = 0;  // in standalones_ and applied_
    };
    // A standalone's collider fields as last applied. Kept side by side, apart
    // from the standalones, so that re-checking a slice of a city's statics reads
    // one row and the colliders rather than each standalone first.
    struct Applied {
        const BoxCollider* collider = nullptr;
        Vec3 size{0, 0, 0};
        Vec3 center{0, 0, 0};
        bool trigger = false;
        bool rider = false;
    };

    struct Body {
        Rigidbody* rb = nullptr;
        Proxy proxy;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btCollisionShape> emptyShape;  // a body without solid colliders
        std::vector<std::unique_ptr<btBoxShape>> boxes;
        std::vector<Collider*> parts;  // compound child index -> collider (null once removed)
        std::unique_ptr<btMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btVehicleRaycaster> raycaster;
        std::unique_ptr<VelocityProbe> probe;  // runs just before the vehicle
        std::unique_ptr<btRaycastVehicle> vehicle;
        std::vector<WheelCollider*> wheels;  // vehicle wheel index -> wheel (null once removed)
        uint32_t version = 0;  // the object's transform version after our last write
        bool kinematic = false;
        bool dirty = true;     // shape or wheels must be rebuilt
        bool inWorld = false;
        RayGrid::Slot raySlot = RayGrid::kNoSlot;
        float mass = 0;
        Vec3 centerOfMass{0, 0, 0};
    };

private:
    // Setup and lazy building.
    void sync(float dt);
    void placePending();
    void buildBody(Body& b);
    void detachBody(Body& b);
    void buildVehicle(Body& b);
    void makeStandalone(Collider& c, Body* owner);
    void dropStandalone(Collider& c);
    // Takes the collider's standalone out of every list; its Bullet object stays.
    std::unique_ptr<Standalone> unlistStandalone(Collider& c);
    void destroyStandalone(Standalone& s);
    void retireStandalone(Collider& c);
    void destroyRetired();
    void followStandalone(Standalone& s);
    void refreshStandalone(Standalone& s);
    void followMovedStatics();
    void checkStaticSlice();
    static bool fieldsChanged(const Applied& a);
    void followBody(Body& b);
    void refuseBadMove(Body& b);
    void applyWheelInputs(Body& b, float dt);
    void writeBack(Body& b, float dt);
    void writeWheelPoses(Body& b, float dt);
    Body* registeredBody(const Collider& c) const;
    Body* bodyOf(const Rigidbody& rb) const;

public:
    // Contact bookkeeping (physics_contacts.cpp).
    struct RayHit {
        Collider* collider = nullptr;
        btScalar fraction = 1;
        btVector3 normal{0, 0, 0};
    };
    struct Side {
        GameObject* receiver = nullptr;
        Collider* collider = nullptr;
        const btCollisionObject* object = nullptr;
    };
    struct Touch {
        Side a, b;
        Vec3 point{0, 0, 0};
        uint32_t order = 0;  // found order within its step
    };
    using PairKey = std::pair<uint64_t, uint64_t>;  // stable ids, smaller first
    // Sorted by key, one entry per key (plain sorted vectors: rebuilt every step).
    using Touches = std::vector<std::pair<PairKey, Touch>>;
    // One trigger side: a receiver and the other collider it hears about.
    struct Heard {
        PairKey key;
        uint32_t order;  // when its first touch was found this step: hooks run in this order
        GameObject* receiver;
        Collider* other;
        bool operator<(const Heard& h) const { return key < h.key; }
        bool operator==(const Heard& h) const { return key == h.key; }
    };
    struct TriggerEvent {
        enum class Phase { Exit, Enter, Stay } phase;
        Ref<GameObject> receiver;
        Ref<Collider> other;
    };

private:
    void reportContacts();
    void gatherTouches(Touches& triggers, Touches& collisions) const;
    void gatherTriggerTouches(Touches& triggers) const;
    RayHit nearestRayHit(const btVector3& from, const btVector3& to);
    void applyTriggers(Touches next, bool withStay);
    void forgetContactsOf(const Collider* collider, const btCollisionObject* object);
    void deliverCollisions(const Touches& next);
    void deliver(const std::vector<TriggerEvent>& events);
    // Builds what is pending; exits that a rebuild causes are heard afterwards, so
    // that no hook runs while the world is half rebuilt.
    void syncHoldingHooks(float dt);
    bool holdHooks_ = false;
    std::vector<TriggerEvent> heldEvents_;

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<SplitBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    // The ground plane is laid as square tiles under the dynamic bodies as they
    // travel: an infinite plane in the broadphase would make every ray cast and
    // every tree query walk its huge bounding box (three times the cost of a ray).
    void layGroundAround(Vec3 position);
    std::unique_ptr<btBoxShape> groundTileShape_;
    std::map<std::pair<int, int>, std::unique_ptr<btCollisionObject>> groundTiles_;
    std::optional<std::pair<int, int>> laidAround_;  // the tile whose neighbours were laid last
    Proxy groundProxy_;

    // Registered components (membership only; order comes from the lists below).
    std::unordered_set<const Collider*> colliders_;
    std::unordered_set<const WheelCollider*> wheelColliders_;
    std::vector<Collider*> pending_;  // registered colliders not yet placed
    // In registration order, so that a run repeats exactly.
    std::vector<std::unique_ptr<Body>> bodies_;
    std::unordered_map<const Rigidbody*, Body*> bodyIndex_;
    // Red-light boxes come and go all the time: one leaving swaps the last in.
    std::vector<std::unique_ptr<Standalone>> standalones_;
    std::vector<Applied> applied_;  // by standalone index
    std::unordered_map<const Collider*, Standalone*> standaloneIndex_;
    // Removed, their Bullet objects not yet destroyed (one of the two is set).
    struct Retired {
        std::unique_ptr<Standalone> standalone;
        std::unique_ptr<Body> body;
    };
    std::vector<Retired> retired_;
    std::vector<Standalone*> riders_;  // standalone triggers that ride on a body
    size_t staticCursor_ = 0;
    std::vector<Standalone*> due_;  // this step's standalones to refresh (kept to save allocations)
    RefList<GameObject> movedStatics_;  // objects of static colliders moved since the last sync
    std::unordered_map<const Collider*, Body*> partIndex_;  // solid colliders inside a body

    // Something was added or removed since the last sync: ray casts sync first so
    // that they see it (otherwise they see the world as of the last step).
    bool structureChanged_ = false;
    bool tearingDown_ = false;
    // What ray casts can hit: every standalone collider and body, filed again
    // whenever its broadphase box is updated.
    RayGrid rayGrid_;
    // Kinematic bodies move at the start of a step: the first wheel ray of a step
    // files the bodies again.
    void fileBodies();
    bool bodiesFiled_ = true;
    Touches triggerTouches_;
    std::vector<Heard> heard_;  // the sides of triggerTouches_, by key
    Touches collisionTouches_;
};

template <class F>
void BulletWorld::Proxy::eachBox(const btCollisionObject& object, F&& f) const {
    if (kind == Kind::Standalone) {
        f(collider, box);
        return;
    }
    if (kind != Kind::Body || !body || !body->compound) return;
    const btTransform& frame = object.getWorldTransform();
    for (size_t i = 0; i < body->parts.size(); ++i)
        if (Collider* part = body->parts[i])
            f(part, OrientedBox{frame * body->compound->getChildTransform(int(i)),
                                body->boxes[i]->getHalfExtentsWithMargin()});
}

}  // namespace cb
