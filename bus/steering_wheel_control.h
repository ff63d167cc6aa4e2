// The on-screen steering wheel: the player grabs it and drags sideways; the
// horizontal position sets the steering axis, and on release the wheel springs
// back to centre.
//
// Two ways in: the window drags `grip`, a Slider from -1 (full left) to 1 (full
// right) under the drawn wheel, whose `held` flag says whether a pointer holds it;
// and the operations "dragTo" (pointer x offset from the wheel's centre, reference
// pixels, negative = left) and "releaseWheel", for automation and other pointers.
// The control turns `visual` by `wheelAngle` (degrees, positive = clockwise).
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

class SteeringWheelControl final : public Component {
    CB_COMPONENT(SteeringWheelControl)
public:
    Ref<Slider> grip;
    Ref<GameObject> visual;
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

private:
    bool gripHeld_ = false;  // the grip was held last frame
};

}  // namespace cb
