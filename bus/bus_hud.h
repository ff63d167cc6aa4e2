// The live bus's HUD controls by role: what automation scripts press ("press
// BusHud.gasPedal") and what the window can find without walking the hierarchy.
// It only points at the buttons and steering controls; the buttons themselves run
// the bus's operations.
#pragma once

#include "bus/arrow_steering_control.h"
#include "bus/steering_wheel_control.h"
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

class BusHud final : public Component {
    CB_COMPONENT(BusHud)
public:
    Ref<Button> gasPedal, brakePedal, gearButton, hornButton;
    Ref<Button> lightsButton, leftSignalButton, hazardButton, rightSignalButton, wiperButton, doorButton;
    Ref<Button> cameraButton, mirrorButton;
    Ref<Button> lookLeftButton, lookLeftRearButton, lookRearButton, lookRightRearButton, lookRightButton;
    Ref<Button> mapButton, mapCloseButton, mapLeftButton, mapUpButton, mapDownButton, mapRightButton;
    Ref<Button> arrowLeft, arrowRight;
    Ref<SteeringWheelControl> steeringWheel;
    Ref<ArrowSteeringControl> arrows;

    void inspect(Inspector& in) override;
};

}  // namespace cb
