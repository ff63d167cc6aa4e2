#include "bus/cab_gauge.h"

namespace cb {

void CabGauge::inspect(Inspector& in) { in("hudNeedle", hudNeedle); }

void CabGauge::lateUpdate() {
    if (GameObject* source = hudNeedle.get())
        gameObject().setLocalEulerAngles(Vec3(0, 0, source->localEulerAngles().z));
}

}  // namespace cb
