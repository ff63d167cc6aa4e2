/*
 * A trigger only flips the wanted state; update() then moves progress toward it at a constant
 * rate, so a trigger in mid-swing reverses the leaf from where it stands.
 */
#include "bus/door_leaf_animator.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace cb {

void DoorLeafAnimator::inspect(Inspector& in) {
    Animator::inspect(in);
    in("openYaw", openYaw);
    in("closedYaw", closedYaw);
    in("open", open);
    in("progress", progress);
}

void DoorLeafAnimator::onTrigger(std::string_view trigger) {
    if (trigger == "OpenCloseSol" || trigger == "OpenCloseSag") open = !open;
}

void DoorLeafAnimator::update() {
    const float goal = open ? 1.0f : 0.0f;
    if (progress == goal) return;
    const float step = engine().clock().deltaTime / kSwingSeconds;
    // A 0.3 s frame moves progress by 0.3 / 1.2 = 0.25. Clamping lands exactly on the goal, which
    // lets the equality test above stop the work.
    progress = open ? std::min(goal, progress + step) : std::max(goal, progress - step);
    gameObject().setLocalEulerAngles(Vec3(0, closedYaw + (openYaw - closedYaw) * progress, 0));
}

}  // namespace cb
