// The physics components' own side: joining and leaving their scene's world,
// and the state the world mirrors back into them after each step.
#include "platform/physics/physics.h"

#include <cmath>

#include "platform/core/scene.h"

namespace cb {

bool insideWorld(Vec3 position) {
    // Written so that NaN fails every comparison and lands outside.
    return std::abs(position.x) <= kWorldLimit && std::abs(position.y) <= kWorldLimit &&
           std::abs(position.z) <= kWorldLimit;
}

// The climb starts at the collider's own object, so the nearest body wins: with bodies on both a
// car and its door, a collider on the door gets the door's. Null when no ancestor has one either.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* rb = g->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

void BoxCollider::onEnable() { scene().physics().add(*this); }
void BoxCollider::onDisable() { scene().physics().remove(*this); }
void Rigidbody::onEnable() { scene().physics().add(*this); }
void Rigidbody::onDisable() { scene().physics().remove(*this); }
void WheelCollider::onEnable() { scene().physics().add(*this); }
void WheelCollider::onDisable() {
    scene().physics().remove(*this);
    // Dropping the mirrored state keeps a disabled wheel from reporting its last step:
    // getWorldPose falls back to the object's own transform, and isGrounded to false.
    poseValid_ = grounded_ = false;
    rpm_ = 0;
}

Vec3 Rigidbody::velocity() const {
    // While the pending mark is set, velocity_ may not be handed out until the world has settled
    // it; angularVelocity keeps the same rule.
    if (velocityPending_) scene().physics().settleVelocity(*this);
    return velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
    velocityDirty_ = true;
    velocityPending_ = false;
}

Vec3 Rigidbody::angularVelocity() const {
    if (velocityPending_) scene().physics().settleVelocity(*this);
    return angularVelocity_;
}

void Rigidbody::teleport(Vec3 position, Quat rotation) {
    gameObject().setPositionAndRotation(position, rotation);
    velocity_ = angularVelocity_ = Vec3(0);
    velocityDirty_ = true;
    // Both velocities were just overwritten, so a pending settle is cancelled; otherwise the next
    // read would go through the world before returning these zeros.
    velocityPending_ = false;
    teleported_ = true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    if (poseValid_) {
        position = posePosition_;
        rotation = poseRotation_;
        return;
    }
    position = gameObject().position();
    rotation = gameObject().rotation();
}

bool WheelCollider::isGrounded() const { return grounded_; }
float WheelCollider::rpm() const { return rpm_; }

}  // namespace cb
