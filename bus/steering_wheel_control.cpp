/*
 * Turns grip drags and operation calls into a goal for the steering axis. The operations only
 * record the goal and the hold; the next update moves the value and derives the drawn angle from
 * it.
 */
#include "bus/steering_wheel_control.h"

#include <algorithm>

#include "bus/steering_axis.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace cb {

void SteeringWheelControl::inspect(Inspector& in) {
    in("grip", grip);
    in("visual", visual);
    in("fullLockOffset", fullLockOffset);
    in("maxWheelAngle", maxWheelAngle);
    in("returnRate", returnRate);
    in("followRate", followRate);
    in("goal", goal);
    in("value", value);
    in("wheelAngle", wheelAngle);
    in("held", held);
}

const OperationTable& SteeringWheelControl::operations() const {
    static const OperationTable table = OperationTable()
        .add("dragTo", &SteeringWheelControl::dragTo)
        .add("releaseWheel", &SteeringWheelControl::releaseWheel);
    return table;
}

void SteeringWheelControl::dragTo(float offsetX) {
    held = true;
    // With the default 110, an offset of 55 gives 0.5; a zero or negative width gives 0 instead of
    // dividing.
    goal = fullLockOffset > 0 ? std::clamp(offsetX / fullLockOffset, -1.0f, 1.0f) : 0.0f;
}

void SteeringWheelControl::releaseWheel() {
    held = false;
    goal = 0;
}

void SteeringWheelControl::update() {
    if (Slider* slider = grip.get()) {
        if (slider->held) {
            held = true;
            goal = std::clamp(slider->value, -1.0f, 1.0f);
        } else if (gripHeld_) {
            // Only the frame that lets go releases, so an idle grip doesn't cancel a hold begun
            // through dragTo.
            releaseWheel();
        }
        gripHeld_ = slider->held;
    }
    const float rate = held ? followRate : returnRate;
    // Unscaled time keeps the wheel moving while timeScale is 0; at 2.5 per second, full lock
    // centres in 0.4 s.
    value = stepSteeringAxis(engine().input(), value, goal, rate, engine().clock().unscaledDeltaTime);
    wheelAngle = value * maxWheelAngle;
    // The grip's knob comes back with the wheel once it is let go.
    if (Slider* slider = grip.get(); slider && !slider->held) slider->value = value;
    if (GameObject* drawn = visual.get()) drawn->setLocalEulerAngles(Vec3(0, 0, -wheelAngle));
}

}  // namespace cb
