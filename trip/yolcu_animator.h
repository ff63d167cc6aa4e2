// The walk of a waiting passenger: standing until the "Yurume" trigger, then
// walking forward along its own facing at a steady pace in game time, so the
// passenger's steering (YolcuBinme turns it towards the bus's walking points)
// carries it into the bus.
#pragma once

#include "platform/core/animator.h"

namespace cb {

class YolcuAnimator final : public Animator {
    CB_COMPONENT(YolcuAnimator)
public:
    static constexpr float kDefaultWalkSpeed = 1.5f;  // metres per second

    float walkSpeed = kDefaultWalkSpeed;  // metres per second
    bool walking = false;

    void inspect(Inspector& in) override;
    void update() override;

protected:
    void onTrigger(std::string_view trigger) override;
};

}  // namespace cb
