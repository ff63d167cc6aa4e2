/*
 * Turns bus and car poses into ground-plane distances, with heights left out of every measurement.
 * The leg is sampled coarsely into a caller's buffer, and alongPath searches those samples before
 * refining around the best one, so sampleAhead must have run for the same path and progress.
 * Footprints are built from an object's pose, and the gap between two comes from
 * point-to-rectangle distances.
 */
#include "app/autopilot_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bus/bus_models.h"
#include "platform/core/game_object.h"

namespace cb {

namespace {

constexpr float kSampleStep = 2;    // metres between the samples of the leg ahead
constexpr float kFineStep = 0.25f;  // metres: a stop line must not jump as the bus creeps up to it

}  // namespace

BusShape busShapeOf(const BusModel& model) {
    BusShape s;
    s.halfLength = model.length / 2;
    s.halfWidth = model.width / 2;
    // Negative when the axle lies behind the centre: length 12, front overhang 2.5 and wheelbase 6
    // give -2.5, so noseAhead is 8.5 and tailBehind 3.5.
    s.rearAxle = s.halfLength - model.frontOverhang - model.wheelbase;
    s.noseAhead = s.halfLength - s.rearAxle;
    s.tailBehind = s.halfLength + s.rearAxle;
    return s;
}

void sampleAhead(const PathFollower& path, std::vector<PathSample>& ahead) {
    // Once progress reaches the path's length the list stays empty, and alongPath then finds
    // nothing.
    ahead.clear();
    size_t next = 0;
    for (float s = path.progress(); s < path.progress() + kLookAhead && s < path.length(); s += kSampleStep)
        ahead.push_back({s, path.pointAt(s, next)});
}

float alongPath(const PathFollower& path, const std::vector<PathSample>& ahead, Vec3 target, float within) {
    float best = 1e9f, along = -1;
    for (const PathSample& sample : ahead) {
        // The square is groundDistance's own: its root is the distance, to the bit.
        const float dx = sample.point.x - target.x, dz = sample.point.z - target.z, square = dx * dx + dz * dz;
        if (clearlyFarther(square, best)) continue;
        if (const float d = std::sqrt(square); d < best) best = d, along = sample.along;
    }
    // Tested on the coarse distance, before the fine look.
    if (best > within) return -1;
    size_t next = 0;  // the fine look walks on along the path
    // `coarse` keeps the loop's end fixed while `along` moves to nearer points.
    for (float s = std::max(0.0f, along - kSampleStep), coarse = along; s < coarse + kSampleStep; s += kFineStep)
        if (const float d = groundDistance(path.pointAt(s, next), target); d < best) best = d, along = s;
    return along;
}

// The tiny z term keeps a vertical forward from normalising a zero vector.
Vec3 groundAxis(Vec3 forward) { return glm::normalize(Vec3(forward.x, 0, forward.z) + Vec3(0, 0, 1e-6f)); }

Footprint footprintOf(const GameObject& g, float halfLength, float halfWidth) {
    return {g.position(), groundAxis(g.forward()), halfLength, halfWidth};
}

float distanceToFootprint(Vec3 point, const Footprint& a) {
    const Vec3 d(point.x - a.centre.x, 0, point.z - a.centre.z);
    const Vec3 right(a.forward.z, 0, -a.forward.x);
    // Only the excess past each edge counts: 3 m beyond the end and 4 m beyond the side give 5.
    const float along = std::max(0.0f, std::fabs(glm::dot(d, a.forward)) - a.halfLength);
    const float across = std::max(0.0f, std::fabs(glm::dot(d, right)) - a.halfWidth);
    return std::sqrt(along * along + across * across);
}

float footprintGap(const Footprint& a, const Footprint& b) {
    float gap = 1e9f;
    // Either rectangle may own the nearest corner, so both are tried.
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const Vec3 right(from->forward.z, 0, -from->forward.x);
        for (float l : {-1.0f, 1.0f})
            for (float w : {-1.0f, 1.0f}) {
                const Vec3 corner = from->centre + from->forward * (l * from->halfLength) + right * (w * from->halfWidth);
                gap = std::min(gap, distanceToFootprint(corner, *to));
            }
    }
    return gap;
}

}  // namespace cb
