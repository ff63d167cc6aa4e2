// The shared materials of the game, by role. Shared assets: one instance per run,
// so a colour written to one (the lamp materials at every trip start) stays in
// force for every object that uses it, in this scene and later ones.
#pragma once

#include "platform/core/engine.h"
#include "platform/render/render.h"

namespace cb {

// Sky materials: clear (the scene's own), rain, night.
Material& skyClearMat(Assets& a);
Material& skyRainMat(Assets& a);
Material& skyNightMat(Assets& a);
// Lamp materials written by every trip: street lights (two kinds) and car lights.
Material& streetLightMat(Assets& a);
Material& streetLightMat2(Assets& a);
Material& carLightMat(Assets& a);
// Traffic light lamps, lit and dark.
Material& redLightOnMat(Assets& a);
Material& redLightOffMat(Assets& a);
Material& yellowLightOnMat(Assets& a);
Material& yellowLightOffMat(Assets& a);
Material& greenLightOnMat(Assets& a);
Material& greenLightOffMat(Assets& a);
// Vehicle lamps, lit and dark.
Material& brakeLightOnMat(Assets& a);
Material& brakeLightOffMat(Assets& a);
Material& headLightOnMat(Assets& a);
Material& headLightOffMat(Assets& a);
Material& signalOnMat(Assets& a);
Material& signalOffMat(Assets& a);
// A plain surface colour, shared by everything that asks for the same name.
Material& surfaceMat(Assets& a, const char* name, Color color);

}  // namespace cb
