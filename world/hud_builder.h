// The live bus's HUD on the 1280 x 720 reference screen, laid out like a phone
// driving game in landscape and around the picture's middle, where the bus is in
// the chase view: small map top left with the GPS line under it, the trip panel
// and the cab buttons (with lamps for the switches) along the top, look buttons
// down the right edge, steering (wheel or arrows) and the dials bottom left,
// gear, horn and pedals bottom right, the warning panel top centre and the big
// map over everything. Every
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
// Where the speedometer sits on the reference screen and which way its needle
// points at a read-out (degrees clockwise from up): what the picture must show.
struct DialPlacement {
    glm::vec2 centre{0};
    float radius = 0;
};
DialPlacement speedometerPlacement();
float speedometerPointing(float readout);

// The mirror picture: a panel under the mirror camera's object, so it shows
// exactly while the mirror camera is active.
void buildMirrorView(Scene& scene, GameObject& mirror, Camera& camera);

}  // namespace cb
