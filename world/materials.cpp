/*
 * Hands out materials by find-or-create: the first call for a key makes the material with the
 * given colour, and later calls get that same object back. The sky, lamp and signal functions go
 * through lamp(), which also sets the emission, while surfaceMat() builds its own key and leaves
 * emission alone. A material that is found keeps whatever was written to it since, except for the
 * fields a function sets after lamp() returns.
 */
#include "world/materials.h"

#include <string>

namespace cb {

namespace {

// Colour and emission count only on the call that creates the material; on a hit both are ignored.
// Otherwise asking again would reset an alpha that a trip has since written.
Material& lamp(Assets& a, const char* name, Color color, Color emission) {
    if (Material* m = a.find<Material>(name)) return *m;
    Material& m = a.named<Material>(name, name, color);
    m.emission = emission;
    return m;
}

}  // namespace

Material& skyClearMat(Assets& a) {
    Material& m = lamp(a, "sky.clear", {0.52f, 0.72f, 0.92f, 1}, {0, 0, 0, 1});
    m.unlit = true;
    return m;
}
Material& skyRainMat(Assets& a) {
    Material& m = lamp(a, "sky.rain", {0.42f, 0.45f, 0.5f, 1}, {0, 0, 0, 1});
    m.unlit = true;
    return m;
}
Material& skyNightMat(Assets& a) {
    Material& m = lamp(a, "sky.night", {0.03f, 0.04f, 0.09f, 1}, {0, 0, 0, 1});
    m.unlit = true;
    return m;
}
// The lamp materials' alpha is how strongly the lamp glows: 0 by day.
Material& streetLightMat(Assets& a) { return lamp(a, "lamp.street", {0.972549f, 0.827451f, 0.49803922f, 0}, {0, 0, 0, 1}); }
Material& streetLightMat2(Assets& a) { return lamp(a, "lamp.street2", {0.972549f, 0.93333334f, 0.49803922f, 0}, {0, 0, 0, 1}); }
Material& carLightMat(Assets& a) { return lamp(a, "lamp.car", {1, 1, 1, 0}, {0, 0, 0, 1}); }
Material& redLightOnMat(Assets& a) { return lamp(a, "signal.red.on", {1, 0.1f, 0.1f, 1}, {1, 0.1f, 0.05f, 1}); }
Material& redLightOffMat(Assets& a) { return lamp(a, "signal.red.off", {0.25f, 0.05f, 0.05f, 1}, {0, 0, 0, 1}); }
Material& yellowLightOnMat(Assets& a) { return lamp(a, "signal.yellow.on", {1, 0.8f, 0.1f, 1}, {1, 0.7f, 0.05f, 1}); }
Material& yellowLightOffMat(Assets& a) { return lamp(a, "signal.yellow.off", {0.25f, 0.2f, 0.05f, 1}, {0, 0, 0, 1}); }
Material& greenLightOnMat(Assets& a) { return lamp(a, "signal.green.on", {0.1f, 1, 0.3f, 1}, {0.05f, 1, 0.3f, 1}); }
Material& greenLightOffMat(Assets& a) { return lamp(a, "signal.green.off", {0.05f, 0.2f, 0.08f, 1}, {0, 0, 0, 1}); }
Material& brakeLightOnMat(Assets& a) { return lamp(a, "vehicle.brake.on", {1, 0.05f, 0.05f, 1}, {1, 0.05f, 0.05f, 1}); }
// Tail lights: the unbraked brake lamps glow dimly red while the car lights are on.
Material& brakeLightOffMat(Assets& a) {
    Material& m = lamp(a, "vehicle.brake.off", {0.35f, 0.05f, 0.05f, 1}, {1.6f, 0.08f, 0.05f, 1});
    // Fetching the car light material creates it if nothing has asked for it yet, so the call
    // order does not matter.
    m.switchedBy = &carLightMat(a);
    return m;
}
Material& headLightOnMat(Assets& a) { return lamp(a, "vehicle.head.on", {1, 1, 0.9f, 1}, {1, 1, 0.85f, 1}); }
Material& headLightOffMat(Assets& a) { return lamp(a, "vehicle.head.off", {0.8f, 0.8f, 0.75f, 1}, {0, 0, 0, 1}); }
Material& signalOnMat(Assets& a) { return lamp(a, "vehicle.signal.on", {1, 0.6f, 0.05f, 1}, {1, 0.55f, 0.05f, 1}); }
Material& signalOffMat(Assets& a) { return lamp(a, "vehicle.signal.off", {0.4f, 0.25f, 0.05f, 1}, {0, 0, 0, 1}); }

Material& surfaceMat(Assets& a, const char* name, Color color) {
    // The prefix keeps surface names apart from the lamp and sky keys: "window" is stored as
    // "surface.window". The first caller's colour wins for a name.
    const std::string key = std::string("surface.") + name;
    if (Material* m = a.find<Material>(key)) return *m;
    return a.named<Material>(key, name, color);
}

}  // namespace cb
