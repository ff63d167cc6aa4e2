/*
 * Holds the one AdUnits instance, built on the first call.
 */
#include "platform/ads/ads.h"

namespace cb {

AdUnits& adUnits() {
    static AdUnits units;
    return units;
}

}  // namespace cb
