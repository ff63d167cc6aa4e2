// The on-screen arrow buttons: holding left or right turns the steering axis
// toward full lock at a fixed rate; letting go returns it to centre. The two HUD
// buttons bind their press and release to the operations "pressLeft",
// "releaseLeft", "pressRight" and "releaseRight".
#pragma once

#include "platform/core/component.h"

namespace cb {

class ArrowSteeringControl final : public Component {
    CB_COMPONENT(ArrowSteeringControl)
public:
    float turnRate = 2;    // axis units per second while an arrow is held
    float returnRate = 3;  // axis units per second back to centre
    bool leftHeld = false;
    bool rightHeld = false;
    float value = 0;       // axis last written

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void update() override;

    void pressLeft() { leftHeld = true; }
    void releaseLeft() { leftHeld = false; }
    void pressRight() { rightHeld = true; }
    void releaseRight() { rightHeld = false; }
};

}  // namespace cb
