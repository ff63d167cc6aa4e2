// Path following for the autopilot: pure-pursuit steering on a lane polyline and
// a speed plan that slows for corners and comes to rest at the path's end.
//
// Works on plain geometry (metres, m/s, degrees), so it can be tested without a
// scene. Steering follows the engine's convention: a positive axis turns right.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace cb {

struct DriveLimits {
    float cruiseSpeed = 12;      // m/s on straights
    float lateralAccel = 1.6f;   // m/s^2 allowed in corners
    float comfortBrake = 1.4f;   // m/s^2 used to plan slowing down
    float wheelbase = 6;         // metres
    float maxSteerDegrees = 35;  // road-wheel lock
};

// Metres a vehicle moving at `speed` (m/s) needs to come to rest braking at
// `decel` (m/s^2).
inline float stoppingDistance(float speed, float decel) { return speed * speed / (2 * decel); }

// The fastest speed (m/s) from which braking at `decel` (m/s^2) comes down to
// `endSpeed` (m/s; at rest unless given) within `metres`.
inline float stoppingSpeed(float metres, float decel, float endSpeed = 0) {
    return std::sqrt(endSpeed * endSpeed + 2 * decel * std::max(0.0f, metres));
}

struct DriveCommand {
    float steer = 0;           // -1 full left .. 1 full right
    float targetSpeed = 0;     // m/s
    float distanceToEnd = 0;   // metres along the path
    float crossTrackError = 0; // metres from the path, positive to the right
};

// The lane moved towards the inside of its right-hand bends, where a long bus's
// nose and tail swing out over the lane to its left: by half the swing of an end
// `reach` metres from the rear axle, at most `maxShift` metres, eased in and out
// along the lane. Left-hand bends, whose ends swing towards the kerb, stay.
std::vector<Vec3> shiftIntoRightBends(const std::vector<Vec3>& points, float reach, float maxShift);

class PathFollower {
public:
    PathFollower() = default;
    PathFollower(std::vector<Vec3> points, DriveLimits limits);

    // One control step for the bus at `position` facing `forward`, moving at `speed`.
    DriveCommand update(Vec3 position, Vec3 forward, float speed);
    bool empty() const { return points_.size() < 2; }
    // Distance along the path from its start to the point nearest the last update.
    float progress() const { return progress_; }
    float length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
    // Metres from `position` to the path's point nearest the last update.
    float distanceTo(Vec3 position) const;
    // The path's unit direction (ground plane) `along` metres from its start.
    Vec3 directionAt(float along) const;
    // A point `along` metres from the path's start (clamped to its ends).
    Vec3 pointAt(float along) const;
    // The same for looks at growing distances: `next` starts at 0 and carries
    // where the last look ended, so each look walks on from there.
    Vec3 pointAt(float along, size_t& next) const;

private:
    void locate(Vec3 position);
    float speedLimitAhead(float speed) const;

    std::vector<Vec3> points_;
    std::vector<float> cumulative_;  // metres from the start to each point
    std::vector<float> cornerSpeed_; // m/s allowed at each point
    DriveLimits limits_;
    size_t segment_ = 0;
    float progress_ = 0;
};

}  // namespace cb
