#include "bus/camera_follow.h"

#include <algorithm>

#include "bus/simple_car_controller.h"
#include "platform/core/scene.h"

namespace cb {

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
    if (!goal) return;
    GameObject& self = gameObject();
    const Vec3 p = self.position();
    const Vec3 g = goal->position() + dist;
    self.setPosition(p + (g - p) * std::clamp(smoothSpeed, 0.0f, 1.0f));
    if (GameObject* look = lookTarget.get()) self.lookAt(look->position(), Vec3(0, 1, 0));
}

}  // namespace cb
