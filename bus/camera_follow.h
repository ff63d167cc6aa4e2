// The chase camera: glides after the live bus's goal point every physics step and
// looks at the bus's look point. Both points are transforms parented to the bus,
// so the look buttons move them; the camera itself sits at the top level. It never
// stands inside or behind a building or street furniture: a ray from the look
// point back to the camera brings it in short of the first static solid.
#pragma once

#include "platform/core/component.h"

namespace cb {

class SimpleCarController;

class CameraFollow final : public Component {
    CB_COMPONENT(CameraFollow)
public:
    Ref<GameObject> target;     // the bus's goal point
    float smoothSpeed = 0.25f;  // share of the remaining distance covered per physics step
    Vec3 dist{0, 0, 0};         // metres added to the goal point's world position
    Ref<GameObject> lookTarget;
    Ref<SimpleCarController> otobusscp;

    void inspect(Inspector& in) override;
    void onStart() override;
    void fixedUpdate() override;
};

}  // namespace cb
