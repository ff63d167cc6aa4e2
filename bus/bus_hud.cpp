/*
 * Colours the HUD's toggle lamps from the bus's current switches, without keeping any lamp state
 * of its own. Once a frame lateUpdate() asks brightness() how lit each lamp is and blends from the
 * shared unlit colour to green or, for the three indicator lamps, amber. The button and steering
 * references are only registered for inspection here; the lamp code does not use them.
 */
#include "bus/bus_hud.h"

#include "bus/simple_car_controller.h"

namespace cb {

namespace {

constexpr Color kLampOff{0.18f, 0.18f, 0.2f, 1};
constexpr Color kLampOn{0.35f, 0.95f, 0.35f, 1};
constexpr Color kSignalLampOn{1, 0.7f, 0.1f, 1};

// How lit a lamp is, 0 to 1: a switch is on or off; an indicator follows the
// pulse of the bus's lit indicator material, so it blinks with the lamps outside.
float brightness(const SimpleCarController& bus, HudToggle toggle) {
    using S = SimpleCarController::Sinyaller;
    const bool hazard = bus.Sinyal == S::dortluacik;
    // An indicator that is off returns before the material is read, because both sides take their
    // pulse from the same material and would otherwise blink together.
    auto pulse = [&](bool on) {
        if (!on) return 0.0f;
        const Material* lit = bus.lrsignalOn.get();
        // Without a material the lamp stays fully lit instead of blinking.
        return lit ? lit->emission.r : 1.0f;
    };
    // The hazard lights both arrows as well as its own lamp, as on a dashboard.
    switch (toggle) {
        case HudToggle::lights: return bus.HeadLightsOn ? 1.0f : 0.0f;
        case HudToggle::leftSignal: return pulse(hazard || bus.Sinyal == S::solacik);
        case HudToggle::hazard: return pulse(hazard);
        case HudToggle::rightSignal: return pulse(hazard || bus.Sinyal == S::sagacik);
        case HudToggle::wiper: return bus.silecekler ? 1.0f : 0.0f;
        case HudToggle::camera: return bus.IcCam ? 1.0f : 0.0f;
        case HudToggle::mirror: return bus.Aynalar ? 1.0f : 0.0f;
    }
    // Reached only when the toggle holds a value outside the enumeration; the lamp then stays
    // dark.
    return 0;
}

bool isSignal(HudToggle t) {
    return t == HudToggle::leftSignal || t == HudToggle::hazard || t == HudToggle::rightSignal;
}

}  // namespace

void BusHud::lateUpdate() {
    const SimpleCarController* car = bus.get();
    // Without a bus the lamps keep their last colours.
    if (!car) return;
    for (const ToggleLamp& entry : lamps) {
        Panel* lamp = entry.lamp.get();
        if (!lamp) continue;
        const float e = brightness(*car, entry.toggle);
        const Color on = isSignal(entry.toggle) ? kSignalLampOn : kLampOn;
        // A straight blend per channel: an indicator at e = 0.5 gets red 0.18 + 0.82 * 0.5 = 0.59.
        // Nothing clamps e, so the emission has to stay within 0 to 1 for the colour to stay
        // between the two ends.
        lamp->color = {kLampOff.r + (on.r - kLampOff.r) * e, kLampOff.g + (on.g - kLampOff.g) * e,
                       kLampOff.b + (on.b - kLampOff.b) * e, 1};
    }
}

void BusHud::inspect(Inspector& in) {
    in("bus", bus);
    in("lamps", lamps);
    in("gasPedal", gasPedal);
    in("brakePedal", brakePedal);
    in("gearButton", gearButton);
    in("hornButton", hornButton);
    in("lightsButton", lightsButton);
    in("leftSignalButton", leftSignalButton);
    in("hazardButton", hazardButton);
    in("rightSignalButton", rightSignalButton);
    in("wiperButton", wiperButton);
    in("doorButton", doorButton);
    in("cameraButton", cameraButton);
    in("mirrorButton", mirrorButton);
    in("lookLeftButton", lookLeftButton);
    in("lookLeftRearButton", lookLeftRearButton);
    in("lookRearButton", lookRearButton);
    in("lookRightRearButton", lookRightRearButton);
    in("lookRightButton", lookRightButton);
    in("mapButton", mapButton);
    in("mapCloseButton", mapCloseButton);
    in("mapLeftButton", mapLeftButton);
    in("mapUpButton", mapUpButton);
    in("mapDownButton", mapDownButton);
    in("mapRightButton", mapRightButton);
    in("arrowLeft", arrowLeft);
    in("arrowRight", arrowRight);
    in("steeringWheel", steeringWheel);
    in("arrows", arrows);
}

}  // namespace cb
