// A dial's needle turned about its face to an angle. The rotation is built again
// only when the angle changed or something else moved the needle since: a bus at
// rest, or a needle pinned at its stop, would otherwise rebuild the same
// rotation every frame.
#pragma once

#include <cstdint>

#include "platform/core/game_object.h"

namespace cb {

class NeedleTurn {
public:
    void turn(GameObject& needle, float degrees);

private:
    const GameObject* needle_ = nullptr;  // the needle last turned
    uint32_t version_ = 0;                // its transform version right after
    uint32_t degreesBits_ = 0;            // the angle, bit for bit: -0 and 0 build different rotations
};

}  // namespace cb
