/*
 * Mirrors the HUD needle's z angle onto this object each frame, caching the angle until the source
 * object or its transform version changes.
 */
#include "bus/cab_gauge.h"

namespace cb {

void CabGauge::inspect(Inspector& in) { in("hudNeedle", hudNeedle); }

void CabGauge::lateUpdate() {
    const GameObject* source = hudNeedle.get();
    if (!source) return;
    if (source != read_ || source->transformVersion() != readVersion_) {
        read_ = source;
        readVersion_ = source->transformVersion();
        readDegrees_ = source->localEulerAngles().z;
    }
    // Called even when the cached angle is unchanged, so that NeedleTurn can restore this needle
    // if something else moved it.
    turn_.turn(gameObject(), readDegrees_);
}

}  // namespace cb
