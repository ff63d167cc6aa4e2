#include "bus/camera_follow.h"

#include <algorithm>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace cb {

namespace {

constexpr float kWallGap = 0.5f;  // metres kept between the camera and what it backs into
constexpr int kMaxSkips = 8;      // bodies and trigger volumes looked past on one ray

// Where the camera may stand on the way from the look point `from` to `wanted`:
// short of the first static solid (a building, a tree, a lamp post). The bus,
// traffic cars and trigger volumes are looked past: they move, and the camera
// would jump each time one crossed the ray.
Vec3 clearOfSolids(PhysicsWorld& physics, Vec3 from, Vec3 wanted) {
    const Vec3 ray = wanted - from;
    const float length = glm::length(ray);
    if (length < kWallGap) return wanted;
    const Vec3 direction = ray / length;
    float start = 0;
    for (int skips = 0; skips < kMaxSkips; ++skips) {
        RaycastHit hit;
        if (!physics.raycast(from + direction * start, direction, length - start, hit) || !hit.collider) return wanted;
        const float at = start + hit.distance;
        if (!hit.collider->isTrigger && !hit.collider->attachedRigidbody())
            return from + direction * std::max(0.0f, at - kWallGap);
        start = at + 0.01f;
    }
    return wanted;
}

}  // namespace

void CameraFollow::inspect(Inspector& in) {
    in("target", target);
    in("smoothSpeed", smoothSpeed);
    in("dist", dist);
    in("lookTarget", lookTarget);
    in("otobusscp", otobusscp);
}

void CameraFollow::onStart() {
    GameObject* bus = scene().findFirstWithTag("Player");
    otobusscp = bus ? bus->getComponent<SimpleCarController>() : nullptr;
    if (!otobusscp) return;  // no live bus: the camera stays where the scene put it
    target = otobusscp->target;
    lookTarget = otobusscp->looktarget;
}

void CameraFollow::fixedUpdate() {
    GameObject* goal = target.get();
    // A camera nothing draws has nobody to show the bus to.
    if (!goal || !engine().config().drawn) return;
    GameObject& self = gameObject();
    const Vec3 p = self.position();
    const Vec3 g = goal->position() + dist;
    const Vec3 glided = p + (g - p) * std::clamp(smoothSpeed, 0.0f, 1.0f);
    GameObject* look = lookTarget.get();
    self.setPosition(look ? clearOfSolids(scene().physics(), look->position(), glided) : glided);
    if (look) self.lookAt(look->position(), Vec3(0, 1, 0));
}

}  // namespace cb
