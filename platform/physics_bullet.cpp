// Placeholder until the Bullet world lands: bodies stay where their transforms put them.
#include "platform/physics.h"
#include "platform/scene.h"

namespace cb {

namespace {

// Accepts every call and does nothing with it: raycast reports no hit and leaves the caller's
// RaycastHit untouched, and add and remove keep no record, so they may come in any order or
// number.
class NullWorld final : public PhysicsWorld {
public:
    void step(float) override {}
    bool raycast(Vec3, Vec3, float, RaycastHit&) override { return false; }
    void setGroundPlane(bool) override {}
    void add(Collider&) override {}
    void remove(Collider&) override {}
    void add(Rigidbody&) override {}
    void remove(Rigidbody&) override {}
    void add(WheelCollider&) override {}
    void remove(WheelCollider&) override {}
};

}  // namespace

std::unique_ptr<PhysicsWorld> createPhysicsWorld(Scene&) { return std::make_unique<NullWorld>(); }

// Searches the collider's own object first and then its parents upwards, so the nearest body wins
// over one higher in the tree; null when neither the object nor an ancestor has one.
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
void WheelCollider::onDisable() { scene().physics().remove(*this); }
Vec3 Rigidbody::velocity() const { return velocity_; }
void Rigidbody::setVelocity(Vec3 v) { velocity_ = v; }
Vec3 Rigidbody::angularVelocity() const { return angularVelocity_; }
void Rigidbody::setAngularVelocity(Vec3 w) { angularVelocity_ = w; }
// Both velocities are zeroed along with the move, so a body that should keep its speed needs
// setVelocity and setAngularVelocity after this call, not before it.
void Rigidbody::teleport(Vec3 position, Quat rotation) {
    gameObject().setPositionAndRotation(position, rotation);
    velocity_ = angularVelocity_ = Vec3(0);
}
// The pose is that of the wheel's object, with no suspension travel, steering or spin added.
void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    position = gameObject().position();
    rotation = gameObject().rotation();
}
bool WheelCollider::isGrounded() const { return grounded_; }
float WheelCollider::rpm() const { return rpm_; }

}  // namespace cb
