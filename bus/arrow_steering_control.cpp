/*
 * Holds two button flags and one axis value. The press and release operations only change the
 * flags; the next update() turns them into a goal of -1, 0 or 1 and passes the stored value
 * through stepSteeringAxis with the engine's input.
 */
#include "bus/arrow_steering_control.h"

#include "bus/steering_axis.h"
#include "platform/core/engine.h"

namespace cb {

void ArrowSteeringControl::inspect(Inspector& in) {
    in("turnRate", turnRate);
    in("returnRate", returnRate);
    in("leftHeld", leftHeld);
    in("rightHeld", rightHeld);
    in("value", value);
}

const OperationTable& ArrowSteeringControl::operations() const {
    static const OperationTable table = OperationTable()
        .add("pressLeft", &ArrowSteeringControl::pressLeft)
        .add("releaseLeft", &ArrowSteeringControl::releaseLeft)
        .add("pressRight", &ArrowSteeringControl::pressRight)
        .add("releaseRight", &ArrowSteeringControl::releaseRight);
    return table;
}

void ArrowSteeringControl::update() {
    // Holding both arrows cancels to 0, so the axis then moves at returnRate, as if neither were
    // held.
    const float goal = (rightHeld ? 1.0f : 0.0f) - (leftHeld ? 1.0f : 0.0f);
    const bool turning = goal != 0;
    // Unscaled time keeps the steering rate independent of the game's time scale.
    value = stepSteeringAxis(engine().input(), value, goal, turning ? turnRate : returnRate,
                             engine().clock().unscaledDeltaTime);
}

}  // namespace cb
