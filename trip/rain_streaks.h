// One rain object of the driving scene: a cloud of falling streaks kept around the
// live bus. Each streak falls at a steady speed in game time and starts again at
// the top of the cloud at a fresh spot when it reaches the road. The streaks are
// the object's children; the trip setup switches the object on in rain.
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace cb {

class RainStreaks final : public Component {
    CB_COMPONENT(RainStreaks)
public:
    float radius = 18;       // metres around the bus
    float height = 14;       // metres: top of the cloud above the road
    float fallSpeed = 11;    // metres per second
    float windDrift = 1.2f;  // metres per second along +x

    void inspect(Inspector& in) override;
    // Puts every streak at a fresh spot at a random height.
    void onStart() override;
    void lateUpdate() override;

private:
    Vec3 freshSpot(float y);
    float unit();  // uniform in [0, 1): its own sequence, so the game's draws stay as they were
    uint32_t state_ = 0x9E3779B9u;
};

}  // namespace cb
