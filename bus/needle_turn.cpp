/*
 * Remembers the last needle, angle bits and transform version, and rebuilds the rotation when one
 * of them differs.
 */
#include "bus/needle_turn.h"

#include <bit>

namespace cb {

void NeedleTurn::turn(GameObject& needle, float degrees) {
    const uint32_t bits = std::bit_cast<uint32_t>(degrees);
    if (&needle == needle_ && needle.transformVersion() == version_ && bits == degreesBits_) return;
    needle.setLocalEulerAngles(Vec3(0, 0, degrees));
    needle_ = &needle;
    // Read after the write, so that the needle's own turn is not taken for an outside move next
    // time.
    version_ = needle.transformVersion();
    degreesBits_ = bits;
}

}  // namespace cb
