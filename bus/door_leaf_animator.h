// A bus door leaf: each "OpenCloseSol" / "OpenCloseSag" trigger toggles it between
// closed and open; it swings outward about its hinge (its own object's y axis)
// over kSwingSeconds of game time.
#pragma once

#include "platform/core/animator.h"

namespace cb {

class DoorLeafAnimator final : public Animator {
    CB_COMPONENT(DoorLeafAnimator)
public:
    static constexpr float kSwingSeconds = 1.2f;

    float openYaw = 90;    // degrees turned about the hinge when fully open
    float closedYaw = 0;   // degrees at rest
    bool open = false;
    float progress = 0;    // 0 closed ... 1 open

    void inspect(Inspector& in) override;
    void update() override;

protected:
    void onTrigger(std::string_view trigger) override;
};

}  // namespace cb
