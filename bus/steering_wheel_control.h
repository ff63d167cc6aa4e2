// The on-screen steering wheel: the player grabs it and drags sideways; the
// horizontal distance from the wheel's centre sets the steering axis, and on
// release the wheel springs back to centre.
//
// Window interface: while the pointer holds the wheel, call the operation
// "dragTo" with the pointer's x offset from the wheel's centre in reference
// pixels (negative = left); call "releaseWheel" when the pointer lets go.
// `wheelAngle` (degrees, positive = clockwise) is what the drawn wheel shows; the
// control turns its own object by it, so a UI element on that object turns too.
#pragma once

#include "platform/component.h"

namespace cb {

class SteeringWheelControl final : public Component {
    CB_COMPONENT(SteeringWheelControl)
public:
    float fullLockOffset = 110;  // reference pixels of drag for full lock
    float maxWheelAngle = 270;   // degrees the drawn wheel turns at full lock
    float returnRate = 2.5f;     // axis units per second back to centre
    float followRate = 8;        // axis units per second toward the dragged position
    float goal = 0;              // axis the pointer asks for
    float value = 0;             // axis last written
    float wheelAngle = 0;
    bool held = false;

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void update() override;

    void dragTo(float offsetX);
    void releaseWheel();
};

}  // namespace cb
