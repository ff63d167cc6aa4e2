#include "bus/steering_wheel_control.h"

#include <algorithm>

#include "bus/steering_axis.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace cb {

void SteeringWheelControl::inspect(Inspector& in) {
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
    goal = fullLockOffset > 0 ? std::clamp(offsetX / fullLockOffset, -1.0f, 1.0f) : 0.0f;
}

void SteeringWheelControl::releaseWheel() {
    held = false;
    goal = 0;
}

void SteeringWheelControl::update() {
    const float rate = held ? followRate : returnRate;
    value = stepSteeringAxis(engine().input(), value, goal, rate, engine().clock().unscaledDeltaTime);
    wheelAngle = value * maxWheelAngle;
    // The drawn wheel turns with it (the UI turns an element clockwise for a negative z).
    gameObject().setLocalEulerAngles(Vec3(0, 0, -wheelAngle));
}

}  // namespace cb
