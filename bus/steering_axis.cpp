/*
 * Steps an axis value by a clamped difference, so the last step meets the goal instead of
 * overshooting it.
 */
#include "bus/steering_axis.h"

#include <algorithm>

#include "platform/input/input.h"

namespace cb {

float stepSteeringAxis(Input& input, float value, float goal, float rate, float seconds) {
    const float maxStep = rate * seconds;
    const float next = value + std::clamp(goal - value, -maxStep, maxStep);
    if (next != value) input.setAxis("Horizontal", next);
    return next;
}

}  // namespace cb
