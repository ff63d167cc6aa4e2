// A needle of the cab's dashboard that reads what the HUD's dial of the same
// instrument reads: each frame it takes the turn the bus gave the HUD needle's
// pivot. A positive z angle turns counterclockwise both on the HUD and on a dial
// face as the driver sees it, so the angle is copied as it is.
#pragma once

#include "bus/needle_turn.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace cb {

class CabGauge final : public Component {
    CB_COMPONENT(CabGauge)
public:
    Ref<GameObject> hudNeedle;  // the HUD needle's pivot the bus turns

    void inspect(Inspector& in) override;
    void lateUpdate() override;

private:
    // The HUD needle's angle is read back only when that needle moved: turning
    // a rotation back into angles costs as much as building one.
    const GameObject* read_ = nullptr;
    uint32_t readVersion_ = 0;
    float readDegrees_ = 0;
    NeedleTurn turn_;
};

}  // namespace cb
