// Marks a scene object as rain: while one is active the renderer draws falling
// rain and fog around the main camera, whatever sky is up (rain at night keeps
// the night sky).
#pragma once

#include "platform/core/component.h"

namespace cb {

class RainVolume final : public Component {
    CB_COMPONENT(RainVolume)
public:
    float density = 1;  // 0..1, share of the full streak count

    void inspect(Inspector& in) override { in("density", density); }
};

}  // namespace cb
