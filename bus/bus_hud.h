// The live bus's HUD controls by role: what automation scripts press ("press
// BusHud.gasPedal") and what the window can find without walking the hierarchy.
// It only points at the buttons and steering controls; the buttons themselves run
// the bus's operations. After every frame it lights the lamps of the toggle
// buttons from the bus's own state (the indicator lamps pulse with the bus's).
#pragma once

#include "bus/arrow_steering_control.h"
#include "bus/steering_wheel_control.h"
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

class SimpleCarController;

// Which of the bus's switches a HUD lamp shows.
enum class HudToggle { lights, leftSignal, hazard, rightSignal, wiper, camera, mirror };

struct ToggleLamp {
    HudToggle toggle = HudToggle::lights;
    Ref<Panel> lamp;

    void inspect(Inspector& in) { in("lamp", lamp); }
};

class BusHud final : public Component {
    CB_COMPONENT(BusHud)
public:
    Ref<SimpleCarController> bus;
    std::vector<ToggleLamp> lamps;
    Ref<Button> gasPedal, brakePedal, gearButton, hornButton;
    Ref<Button> lightsButton, leftSignalButton, hazardButton, rightSignalButton, wiperButton, doorButton;
    Ref<Button> cameraButton, mirrorButton;
    Ref<Button> lookLeftButton, lookLeftRearButton, lookRearButton, lookRightRearButton, lookRightButton;
    Ref<Button> mapButton, mapCloseButton, mapLeftButton, mapUpButton, mapDownButton, mapRightButton;
    Ref<Button> arrowLeft, arrowRight;
    Ref<SteeringWheelControl> steeringWheel;
    Ref<ArrowSteeringControl> arrows;

    void inspect(Inspector& in) override;
    void lateUpdate() override;
};

}  // namespace cb
