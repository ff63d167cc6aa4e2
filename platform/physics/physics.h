// Physics as the game sees it: rigid bodies, box colliders (solid or trigger),
// physics wheels on a raycast vehicle, contacts and ray casts. Each scene owns one
// PhysicsWorld; components join it when they become active and leave it when they
// are switched off or destroyed. The world steps only inside physics steps, so a
// time scale of 0 freezes it.
//
// Contacts: trigger and collision hooks go to the components of the object that
// carries the collider's Rigidbody (the collider's own object when it has none),
// on both sides. Triggers meet bodies (dynamic or kinematic) and other triggers,
// never static solids or the ground; they never push. A receiver hears one enter
// per other collider however many of its own colliders touch it, a stay on every
// later step, and an exit when the overlap ends or either side is switched off or
// destroyed. Collisions need a dynamic body on one side (kinematic bodies do not
// collide with each other or with static colliders); they give one enter per
// pair of receivers, then a stay per step.
//
// Colliders without a Rigidbody above them are static. They may be moved by hand
// (their objects tell the world, and the move takes effect at the next step), but
// a world re-checks their size, centre and trigger flag only a slice per step (a
// city has thousands): give a collider that moves a kinematic Rigidbody.
//
// Units: metres, kilograms, seconds, newtons, newton-metres; angles in degrees.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cb {

class Scene;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};  // local offset of the shape

    Rigidbody* attachedRigidbody() const;  // on this object or an ancestor
};

class BoxCollider final : public Collider {
    CB_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};  // metres, in the object's local frame

    void inspect(Inspector& in) override {
        in("isTrigger", isTrigger);
        in("center", center);
        in("size", size);
    }
    void onEnable() override;
    void onDisable() override;
};

// A dynamic body (or kinematic, moved by setting its transform). Colliders on this
// object and its descendants make up its shape; wheels under it make it a vehicle.
class Rigidbody final : public Component {
    CB_COMPONENT(Rigidbody)
public:
    float mass = 1;            // kilograms
    float drag = 0;            // linear damping: velocity shrinks by the factor 1 / (1 + drag * dt) per step
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    Vec3 centerOfMass{0, 0, 0};  // local, metres

    // The velocity the body moved with in the last step (m/s); kinematic bodies
    // report the velocity of their transform moves.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    // Puts the body at a pose at rest (teleport): velocities cleared.
    void teleport(Vec3 position, Quat rotation);

    void inspect(Inspector& in) override {
        in("mass", mass);
        in("drag", drag);
        in("angularDrag", angularDrag);
        in("isKinematic", isKinematic);
        in("useGravity", useGravity);
        in("centerOfMass", centerOfMass);
    }
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class BulletWorld;
    mutable Vec3 velocity_{0, 0, 0};
    mutable Vec3 angularVelocity_{0, 0, 0};
    mutable bool velocityPending_ = false;  // the world has the velocities still to work out
    bool velocityDirty_ = false;  // set from outside since the last step
    bool teleported_ = false;
};

// A physics wheel: a suspension ray cast down from its object's position along the
// body's -y axis. Torques act at the wheel: drive force = motorTorque / radius,
// brake force = brakeTorque / radius (physics_vehicle.cpp tells how Bullet takes it).
class WheelCollider final : public Collider {
    CB_COMPONENT(WheelCollider)
public:
    float radius = 0.5f;               // metres
    float suspensionDistance = 0.3f;   // metres: the spring's rest length below the wheel's position
    float suspensionStiffness = 20;    // per unit of body mass: sags g / (4 x this) on four wheels
    float dampingCompression = 2.3f;   // per unit of body mass, like the stiffness
    float dampingRelaxation = 4.4f;
    float frictionSlip = 1.2f;         // tyre grip; higher holds better
    float rollInfluence = 0.1f;
    float maxSuspensionForce = 400000; // newtons

    float motorTorque = 0;  // N·m, positive drives forward
    float brakeTorque = 0;  // N·m
    float steerAngle = 0;   // degrees, positive turns right

    // The wheel's world pose: suspension travel and spin included.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    bool isGrounded() const;
    float rpm() const;

    void inspect(Inspector& in) override {
        in("isTrigger", isTrigger);
        in("center", center);
        in("radius", radius);
        in("suspensionDistance", suspensionDistance);
        in("suspensionStiffness", suspensionStiffness);
        in("dampingCompression", dampingCompression);
        in("dampingRelaxation", dampingRelaxation);
        in("frictionSlip", frictionSlip);
        in("rollInfluence", rollInfluence);
        in("maxSuspensionForce", maxSuspensionForce);
        in("motorTorque", motorTorque);
        in("brakeTorque", brakeTorque);
        in("steerAngle", steerAngle);
    }
    void onEnable() override;
    void onDisable() override;

private:
    friend class BulletWorld;
    Vec3 posePosition_{0, 0, 0};
    Quat poseRotation_{1, 0, 0, 0};
    bool poseValid_ = false;  // false until the first step on a vehicle
    bool grounded_ = false;
    float rpm_ = 0;
};

struct Collision {
    GameObject* gameObject = nullptr;  // the other side's receiver (its body's object)
    Collider* collider = nullptr;      // the other collider
    Vec3 point{0, 0, 0};               // a contact point, world space
    Vec3 relativeVelocity{0, 0, 0};    // this side's velocity minus the other's, m/s
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
};

// How far from the origin along each axis a body may be placed, in metres: far
// beyond any scene, and near enough that a float still resolves a centimetre.
// A world refuses (and logs) a body's pose that is not finite or lies beyond it.
inline constexpr float kWorldLimit = 100000;
bool insideWorld(Vec3 position);

// Static ground: an infinite plane at y = 0 is part of every world.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    // One step: kinematic bodies follow their transforms, dynamic ones are simulated
    // and written back, then trigger and collision hooks are called.
    virtual void step(float dt) = 0;
    // Nearest hit along the ray within maxDistance, trigger volumes included,
    // objects on kLayerIgnoreRaycast skipped. A ray starting inside a collider
    // does not hit it; the ground plane carries no collider and is never hit.
    virtual bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) = 0;
    // Called by an object the world watches (GameObject::addTransformWatch) when
    // its world pose may have changed.
    virtual void transformChanged(GameObject& object) = 0;
    // Works out the velocity a body reports when the world left that for when it
    // is asked for (a kinematic body's, from its last move).
    virtual void settleVelocity(const Rigidbody& body) = 0;

    // Called by the components. The Bullet objects behind them are built at the
    // next step or ray cast, so their fields may be set right after addComponent.
    virtual void add(Collider& collider) = 0;
    virtual void remove(Collider& collider) = 0;
    virtual void add(Rigidbody& body) = 0;
    virtual void remove(Rigidbody& body) = 0;
    virtual void add(WheelCollider& wheel) = 0;
    virtual void remove(WheelCollider& wheel) = 0;

    // The scene is destroying everything, and the world with it once its objects
    // are switched off: removals from then on still end contacts (triggers hear
    // their exits as ever), but leave the Bullet objects to go with the world.
    virtual void beginTeardown() = 0;
};

std::unique_ptr<PhysicsWorld> createPhysicsWorld(Scene& scene);

}  // namespace cb
