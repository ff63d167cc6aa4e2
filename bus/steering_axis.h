// The on-screen steering controls' shared rule for feeding the input axis
// "Horizontal": the axis moves toward the control's goal at a fixed rate, and is
// written only while it changes, so keyboard steering is not overwritten by an
// idle on-screen control.
#pragma once

namespace cb {

class Input;

// Moves `value` toward `goal` by at most `rate * seconds`, writes the axis when it
// changed, and returns the new value.
float stepSteeringAxis(Input& input, float value, float goal, float rate, float seconds);

}  // namespace cb
