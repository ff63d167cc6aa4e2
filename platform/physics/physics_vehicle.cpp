// The raycast vehicle: a Rigidbody with WheelCollider descendants drives on
// Bullet's btRaycastVehicle.
//
// Wheel set-up: each wheel's position in the body's frame is its suspension
// connection point; the suspension ray goes down the body's -y, the axle lies
// along the body's x, forward is +z. Suspension and friction values are read from
// the WheelCollider every step.
//
// Inputs per wheel, every step:
//   drive force  = motorTorque / radius (N)
//   brake force  = brakeTorque / radius (N). Bullet's brake is the largest
//                  impulse per step that the wheel may spend stopping its contact
//                  point, so it gets brake force * dt (N·s). A 12 t bus braking
//                  8-12 kN·m on each of 4 wheels of 0.5 m radius therefore
//                  decelerates at 5-8 m/s² and stops from 12 m/s in 9-15 m.
//   Bullet ignores the brake while a drive force is set, so when both are given
//   the weaker one is taken off the stronger: the wheel holds or drives with
//   the difference.
//   steerAngle   degrees, positive turns right (towards +x of the body).
#include <numbers>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_bullet.h"
#include "platform/core/scene.h"

namespace cb {

namespace {

// The default raycaster takes the nearest hit, trigger volumes and the bus's own
// body included, and then treats a trigger as no ground: the wheels would drop
// through every stop trigger. This one sees only solid objects other than itself.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(BulletWorld& world, const btRigidBody& self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        btCollisionWorld::ClosestRayResultCallback nearest(from, to);
        world_.solidRayTest(from, to, self_, nearest);
        if (!nearest.hasHit()) return nullptr;
        result.m_hitPointInWorld = nearest.m_hitPointWorld;
        result.m_hitNormalInWorld = nearest.m_hitNormalWorld.normalized();
        result.m_distFraction = nearest.m_closestHitFraction;
        return const_cast<btCollisionObject*>(nearest.m_collisionObject);
    }

private:
    BulletWorld& world_;
    const btRigidBody& self_;
};

constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * std::numbers::pi_v<float>);

btVector3 connectionPoint(const WheelCollider& wheel, const Rigidbody& rb) {
    const btTransform toBody = bodyFrame(rb.gameObject(), rb.centerOfMass).inverse();
    return toBody * toBt(wheel.gameObject().position());
}

}  // namespace

void BulletWorld::buildVehicle(Body& b) {
    if (b.vehicle) world_->removeAction(b.vehicle.get());
    if (b.probe) world_->removeAction(b.probe.get());
    b.vehicle.reset();
    b.probe.reset();
    b.raycaster.reset();
    b.wheels.clear();
    if (b.kinematic) return;
    for (WheelCollider* wheel : b.rb->gameObject().getComponentsInChildren<WheelCollider>())
        if (wheelColliders_.count(wheel) && wheel->attachedRigidbody() == b.rb) b.wheels.push_back(wheel);
    if (b.wheels.empty()) return;
    b.raycaster = std::make_unique<WheelRaycaster>(*this, *b.body);
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
    b.vehicle->setCoordinateSystem(0, 1, 2);
    for (WheelCollider* wheel : b.wheels)
        b.vehicle->addWheel(connectionPoint(*wheel, *b.rb), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            wheel->suspensionDistance, wheel->radius, tuning, false);
    b.probe = std::make_unique<VelocityProbe>(*b.body);
    world_->addAction(b.probe.get());
    world_->addAction(b.vehicle.get());
}

void BulletWorld::applyWheelInputs(Body& b, float dt) {
    if (!b.vehicle) return;
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        const WheelCollider* wheel = b.wheels[i];
        btWheelInfo& info = b.vehicle->getWheelInfo(int(i));
        if (!wheel) {
            info.m_engineForce = 0;
            info.m_brake = 0;
            continue;
        }
        const float radius = std::max(wheel->radius, 0.01f);
        info.m_chassisConnectionPointCS = connectionPoint(*wheel, *b.rb);
        info.m_wheelsRadius = radius;
        info.m_suspensionRestLength1 = wheel->suspensionDistance;
        info.m_maxSuspensionTravelCm = wheel->suspensionDistance * 100.0f;
        info.m_suspensionStiffness = wheel->suspensionStiffness;
        info.m_wheelsDampingCompression = wheel->dampingCompression;
        info.m_wheelsDampingRelaxation = wheel->dampingRelaxation;
        info.m_frictionSlip = wheel->frictionSlip;
        info.m_rollInfluence = wheel->rollInfluence;
        info.m_maxSuspensionForce = wheel->maxSuspensionForce;

        const float drive = wheel->motorTorque / radius;
        const float brake = std::max(wheel->brakeTorque, 0.0f) / radius;
        if (std::abs(drive) > brake) {
            info.m_engineForce = drive > 0 ? drive - brake : drive + brake;
            info.m_brake = 0;
        } else {
            info.m_engineForce = 0;
            info.m_brake = (brake - std::abs(drive)) * dt;
        }
        // Bullet turns the wheel about the body's +y, which from +z goes towards +x.
        info.m_steering = glm::radians(wheel->steerAngle);
    }
}

void BulletWorld::writeWheelPoses(Body& b, float dt) {
    if (!b.vehicle) return;
    const Quat bodyRotation = b.rb->gameObject().rotation();
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        WheelCollider* wheel = b.wheels[i];
        if (!wheel) continue;
        btWheelInfo& info = b.vehicle->getWheelInfo(int(i));
        const bool grounded = info.m_raycastInfo.m_isInContact;
        wheel->posePosition_ = toVec(wheelCentre(*b.vehicle, info));
        info.m_raycastInfo.m_isInContact = grounded;
        wheel->poseRotation_ = bodyRotation * glm::angleAxis(info.m_steering, Vec3(0, 1, 0)) *
                               glm::angleAxis(info.m_rotation, Vec3(1, 0, 0));
        wheel->poseValid_ = true;
        wheel->grounded_ = grounded;
        // Bullet decays the spin of an airborne wheel by 1% a step after using it.
        wheel->rpm_ = dt > 0 ? info.m_deltaRotation / 0.99f / dt * kRpmPerRadPerSecond : 0;
    }
}

}  // namespace cb
