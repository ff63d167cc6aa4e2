// Builds one traffic-light group of the driving scene: solid signal poles with
// red, yellow and green lamps, red-light boxes (trigger volumes tagged "Kirmizi",
// switched off until the group's first red phase), and the group object carrying
// the TrafficLightController that cycles them. Lamps use the shared signal
// materials of world/materials.h and start dark.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace cb {

class Scene;
class TrafficLightController;

// A signal pole standing at `position` (its foot, world metres) whose lamps face
// `heading` (degrees about the vertical axis: the traffic it controls comes from
// that direction, driving towards the pole).
struct LightPole {
    Vec3 position;
    float heading = 0;
};

// A red-light box: a trigger volume in world metres. `size` is in the box's own
// frame after turning it by `heading` degrees (x across the lanes, y up, z along
// the travel). Make it at least 3 m tall so it reaches a bus body.
struct RedLightBox {
    Vec3 center;
    Vec3 size{7, 3, 2};
    float heading = 0;
};

struct LightGroupLayout {
    std::vector<LightPole> poles;
    std::vector<RedLightBox> boxes;
    bool startRed = true;  // true starts the group with red, false with green
};

TrafficLightController& buildLightGroup(Scene& scene, const LightGroupLayout& lightGroup);

}  // namespace cb
