// The live bus's HUD on the 1280 x 720 reference screen, laid out like a phone
// driving game in landscape: small map top left with the GPS line under it, cab
// buttons along the top, look buttons down the right edge, pedals bottom right,
// gear button and speed read-out at the bottom, steering (wheel or arrows) bottom
// left, the warning panel top centre and the big map over everything. Every
// button runs an operation of the bus's SimpleCarController by name; BusHud on
// the HUD root lists them by role.
#pragma once

#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace cb {

class SimpleCarController;

struct HudParts {
    GameObject* root = nullptr;
    Text* gpsText = nullptr;
};

// Builds the HUD under `busRoot` and sets the bus's HUD fields (labels, panels,
// door button, steering controls). Call after the bus's map camera is set.
HudParts buildBusHud(Scene& scene, GameObject& busRoot, SimpleCarController& bus);
// The mirror picture: a panel under the mirror camera's object, so it shows
// exactly while the mirror camera is active.
void buildMirrorView(Scene& scene, GameObject& mirror, Camera& camera);

}  // namespace cb
