/*
 * Compares ground rectangles with each other and with points by projecting onto the rectangles'
 * own axes, and merges the bus models into one reach.
 */
#include "world/body_sweep.h"

#include <algorithm>
#include <cmath>

#include "bus/bus_models.h"

namespace cb {

namespace {

bool separatedOnAxis(const GroundRect& a, const GroundRect& b, Vec3 axis) {
    auto radius = [&](const GroundRect& r) {
        const Vec3 x = -groundLeft(r.heading), z = groundDirection(r.heading);
        return r.halfX * std::abs(glm::dot(x, axis)) + r.halfZ * std::abs(glm::dot(z, axis));
    };
    // Strict, so rectangles that merely touch count as overlapping.
    return std::abs(glm::dot(b.centre - a.centre, axis)) > radius(a) + radius(b);
}

}  // namespace

BodyReach garageReach() {
    BodyReach r;
    for (const BusModel& m : busModels()) {
        // Each maximum is independent, so the merged body can be longer than any single bus.
        r.ahead = std::max(r.ahead, m.wheelbase + m.frontOverhang);
        r.behind = std::max(r.behind, m.length - m.frontOverhang - m.wheelbase);
        r.halfWidth = std::max(r.halfWidth, m.width / 2);
    }
    return r;
}

bool overlaps(const GroundRect& a, const GroundRect& b) {
    // Two rectangles are apart exactly when one of these four edge directions shows a gap.
    for (const GroundRect* r : {&a, &b})
        for (Vec3 axis : {-groundLeft(r->heading), groundDirection(r->heading)})
            if (separatedOnAxis(a, b, axis)) return false;
    return true;
}

float distanceTo(const GroundRect& r, Vec3 p) {
    const Vec3 d = p - r.centre;
    const float across = std::abs(glm::dot(d, groundLeft(r.heading))) - r.halfX;
    const float along = std::abs(glm::dot(d, groundDirection(r.heading))) - r.halfZ;
    // Negative excesses clamp to 0; 3 m past a side and 4 m past an end gives 5.
    return std::hypot(std::max(across, 0.0f), std::max(along, 0.0f));
}

}  // namespace cb
