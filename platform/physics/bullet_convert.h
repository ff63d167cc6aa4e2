// Conversions between the engine's glm types and Bullet's, and the frames the
// Bullet world builds its objects in (private to platform/).
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"

namespace cb {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 toVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// A body's Bullet frame: the object's world pose moved to its centre of mass.
// Written in place where the frame is read again soon: a copy of one just built
// waits on its stores.
inline void placeBodyFrame(btTransform& out, const GameObject& object, Vec3 centerOfMass) {
    const Quat rotation = object.rotation();
    out.setRotation(toBt(rotation));
    out.setOrigin(toBt(object.position() + rotation * centerOfMass));
}

inline btTransform bodyFrame(const GameObject& object, Vec3 centerOfMass) {
    btTransform frame;
    placeBodyFrame(frame, object, centerOfMass);
    return frame;
}

// A wheel's centre where the vehicle's last step left it: the origin of Bullet's
// wheel transform, without the turn and spin that a wheel's pose builds itself.
// Like that transform, it clears the wheel's contact flag.
inline btVector3 wheelCentre(btRaycastVehicle& vehicle, btWheelInfo& wheel) {
    vehicle.updateWheelTransformsWS(wheel, false);
    const btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
    return ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength;
}

// A box collider in world space: centre, rotation and half extents, the
// object's scale applied.
struct ColliderFrame {
    Vec3 position;
    Quat rotation;
    Vec3 halfExtents;
};

inline ColliderFrame colliderFrame(const GameObject& object, Vec3 center, Vec3 size) {
    const Mat4& m = object.worldMatrix();
    const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    ColliderFrame f;
    f.position = Vec3(m * glm::vec4(center, 1.0f));
    f.rotation = object.rotation();
    // Bullet needs some thickness; a flat box is still a box.
    f.halfExtents = glm::max(glm::abs(size * scale) * 0.5f, Vec3(1e-3f));
    return f;
}

}  // namespace cb
