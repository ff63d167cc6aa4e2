/*
 * Latches a flag on the "Yurume" trigger and from then on moves the object along its local z each
 * frame; no trigger clears it.
 */
#include "trip/yolcu_animator.h"

#include "platform/core/engine.h"

namespace cb {

void YolcuAnimator::inspect(Inspector& in) {
    Animator::inspect(in);
    in("walkSpeed", walkSpeed);
    in("walking", walking);
}

void YolcuAnimator::onTrigger(std::string_view trigger) {
    if (trigger == "Yurume") walking = true;
}

void YolcuAnimator::update() {
    if (walking) gameObject().translateSelf(Vec3(0, 0, walkSpeed * engine().clock().deltaTime));
}

}  // namespace cb
