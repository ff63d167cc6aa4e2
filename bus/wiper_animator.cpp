/*
 * Runs the sweep as a triangle wave: phase counts strokes, and its second half is folded back, so
 * phase 1.5 gives a share of 0.5, or -50 degrees for a sweep of 100.
 */
#include "bus/wiper_animator.h"

#include <cmath>

#include "platform/core/engine.h"

namespace cb {

void WiperAnimator::inspect(Inspector& in) {
    Animator::inspect(in);
    in("sweep", sweep);
    in("running", running);
    in("phase", phase);
}

void WiperAnimator::onTrigger(std::string_view trigger) {
    if (trigger == "SilecekAcKapat") running = !running;
}

void WiperAnimator::update() {
    if (!running && phase == 0) return;
    phase += engine().clock().deltaTime / kStrokeSeconds;
    if (phase >= 2) phase = running ? std::fmod(phase, 2.0f) : 0.0f;
    const float share = phase <= 1 ? phase : 2 - phase;
    gameObject().setLocalEulerAngles(Vec3(0, 0, -sweep * share));
}

}  // namespace cb
