// The windscreen wiper: each "SilecekAcKapat" trigger starts or stops it. While
// running it sweeps about its pivot (its own object's z axis); when stopped it
// finishes the stroke back to rest.
#pragma once

#include "platform/core/animator.h"

namespace cb {

class WiperAnimator final : public Animator {
    CB_COMPONENT(WiperAnimator)
public:
    static constexpr float kStrokeSeconds = 0.8f;  // one way across the screen

    float sweep = 100;     // degrees of the full stroke
    bool running = false;
    float phase = 0;       // 0 at rest ... 1 at the far end ... 2 back at rest

    void inspect(Inspector& in) override;
    void update() override;

protected:
    void onTrigger(std::string_view trigger) override;
};

}  // namespace cb
