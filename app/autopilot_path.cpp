#include "app/autopilot_path.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {

constexpr float kMinOffPathSpeed = 2.5f;   // m/s: how fast a bus far off its path creeps back
constexpr float kOffPathSlowing = 1.5f;    // m/s below cruising speed per metre off the path
constexpr float kCurvatureSpan = 6;        // metres either side used to estimate curvature
constexpr float kPlanBeyondStop = 30;      // metres past the stopping distance whose corners are planned for
constexpr float kLookaheadBase = 4;        // metres of the steering goal ahead at a standstill
constexpr float kLookaheadSeconds = 0.7f;  // s of travel added to it
constexpr float kMinLookahead = 5;         // metres
constexpr float kMaxLookahead = 16;        // metres
constexpr float kOffPathLookahead = 1.5f;  // metres further per metre off the path: outside the turning circle
constexpr size_t kSearchSegments = 40;     // segments ahead of the last one searched for the bus
constexpr float kCloserBy = 0.01f;         // metres a later segment must be nearer by to be taken

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Turning angle (radians) at point i over roughly `span` metres either side.
float turnAngle(const std::vector<Vec3>& p, const std::vector<float>& s, size_t i, float span) {
    size_t a = i, b = i;
    while (a > 0 && s[i] - s[a] < span) --a;
    while (b + 1 < p.size() && s[b] - s[i] < span) ++b;
    const Vec3 d0 = flat(p[i] - p[a]), d1 = flat(p[b] - p[i]);
    const float l0 = glm::length(d0), l1 = glm::length(d1);
    if (l0 < 1e-3f || l1 < 1e-3f) return 0;
    const float c = std::clamp(glm::dot(d0, d1) / (l0 * l1), -1.0f, 1.0f);
    return std::acos(c);
}

// Signed turning angle (radians, + to the right) at point i over `span` metres either side.
float signedTurn(const std::vector<Vec3>& p, const std::vector<float>& s, size_t i, float span) {
    size_t a = i, b = i;
    while (a > 0 && s[i] - s[a] < span) --a;
    while (b + 1 < p.size() && s[b] - s[i] < span) ++b;
    const Vec3 d0 = flat(p[i] - p[a]), d1 = flat(p[b] - p[i]);
    if (glm::length(d0) < 1e-3f || glm::length(d1) < 1e-3f) return 0;
    const float side = d1.x * d0.z - d1.z * d0.x;  // d1 along the right of d0
    return std::copysign(turnAngle(p, s, i, span), side);
}

std::vector<float> lengthsAlong(const std::vector<Vec3>& points) {
    std::vector<float> s(points.size(), 0);
    for (size_t i = 1; i < points.size(); ++i) s[i] = s[i - 1] + glm::length(flat(points[i] - points[i - 1]));
    return s;
}

}  // namespace

std::vector<Vec3> shiftIntoRightBends(const std::vector<Vec3>& points, float reach, float maxShift) {
    constexpr float kEase = 10;  // metres over which a shift fades in and out
    const std::vector<float> s = lengthsAlong(points);
    std::vector<float> wanted(points.size(), 0);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        if (const float turn = signedTurn(points, s, i, kCurvatureSpan); turn > 0)
            wanted[i] = std::min(maxShift, reach * reach * (turn / kCurvatureSpan) / 4);  // half of reach^2 / 2R
    std::vector<Vec3> out = points;
    for (size_t i = 0; i < points.size(); ++i) {
        float shift = 0;
        for (size_t j = 0; j < points.size(); ++j)
            if (const float d = std::fabs(s[j] - s[i]); d < kEase) shift = std::max(shift, wanted[j] * (1 - d / kEase));
        if (shift <= 0) continue;
        const Vec3 dir = flat(points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0]);
        if (glm::length(dir) < 1e-4f) continue;
        const Vec3 f = glm::normalize(dir);
        out[i] += Vec3(f.z, 0, -f.x) * shift;
    }
    return out;
}

PathFollower::PathFollower(std::vector<Vec3> points, DriveLimits limits) : points_(std::move(points)), limits_(limits) {
    cumulative_ = lengthsAlong(points_);
    cornerSpeed_.assign(points_.size(), limits_.cruiseSpeed);
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
        const float angle = turnAngle(points_, cumulative_, i, kCurvatureSpan);
        if (angle < 1e-3f) continue;
        const float radius = (2 * kCurvatureSpan) / angle;  // arc length / angle
        cornerSpeed_[i] = std::min(limits_.cruiseSpeed, std::sqrt(limits_.lateralAccel * radius));
    }
    cornerSpeed_.back() = 0;  // the path ends at rest
}

Vec3 PathFollower::pointAt(float along) const {
    size_t next = 0;
    return pointAt(along, next);
}

Vec3 PathFollower::pointAt(float along, size_t& next) const {
    if (points_.empty()) return {};
    if (along <= 0) return points_.front();
    if (next == 0)
        next = size_t(std::lower_bound(cumulative_.begin(), cumulative_.end(), along) - cumulative_.begin());
    while (next < cumulative_.size() && cumulative_[next] < along) ++next;
    if (next == cumulative_.size()) return points_.back();
    const size_t i = next;
    if (i == 0) return points_.front();
    const float len = cumulative_[i] - cumulative_[i - 1];
    const float t = len > 1e-6f ? (along - cumulative_[i - 1]) / len : 0;
    return glm::mix(points_[i - 1], points_[i], t);
}

float PathFollower::distanceTo(Vec3 position) const { return groundDistance(position, pointAt(progress_)); }

Vec3 PathFollower::directionAt(float along) const {
    const float at = std::clamp(along, 0.0f, length());  // past either end: the end segment's direction
    const Vec3 d = flat(pointAt(std::min(at + 1, length())) - pointAt(std::max(at - 1, 0.0f)));
    const float len = glm::length(d);
    return len > 1e-4f ? d / len : Vec3(0, 0, 1);
}

void PathFollower::locate(Vec3 position) {
    // Search a window ahead of the last segment only, so a path that passes near
    // itself (loops, turnarounds) is not cut short.
    float best = 1e30f;
    size_t bestSeg = segment_;
    float bestAlong = progress_;
    const size_t end = std::min(points_.size() - 1, segment_ + kSearchSegments);
    for (size_t i = segment_; i < end; ++i) {
        const Vec3 a = flat(points_[i]), b = flat(points_[i + 1]), p = flat(position);
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
        const Vec3 off = p - (a + ab * t);
        const float square = glm::dot(off, off);  // glm::length's own square
        if (clearlyFarther(square, best)) continue;
        const float d = std::sqrt(square);
        if (d < best - kCloserBy) {
            best = d;
            bestSeg = i;
            bestAlong = cumulative_[i] + t * std::sqrt(len2);
        }
    }
    segment_ = bestSeg;
    progress_ = std::max(progress_, bestAlong);
}

float PathFollower::speedLimitAhead(float speed) const {
    // The fastest speed from which every corner (and the end) ahead can still be
    // reached at its own limit with comfortable braking.
    float limit = limits_.cruiseSpeed;
    const float horizon = stoppingDistance(speed, limits_.comfortBrake) + kPlanBeyondStop;
    for (size_t i = segment_ + 1; i < points_.size(); ++i) {
        const float dist = cumulative_[i] - progress_;
        if (dist > horizon) break;
        limit = std::min(limit, stoppingSpeed(dist, limits_.comfortBrake, cornerSpeed_[i]));
    }
    return limit;
}

DriveCommand PathFollower::update(Vec3 position, Vec3 forward, float speed) {
    DriveCommand cmd;
    if (empty()) return cmd;
    locate(position);
    // Far off the path (after pulling out round a car, or a wide turn) the goal
    // must lie outside the turning circle, or the bus would circle round it.
    const float offPath = distanceTo(position);
    const float lookahead = std::max(std::clamp(kLookaheadBase + kLookaheadSeconds * speed, kMinLookahead, kMaxLookahead),
                                      kOffPathLookahead * offPath + kLookaheadBase);
    const Vec3 goal = pointAt(progress_ + lookahead);
    const Vec3 f = glm::normalize(flat(forward) + Vec3(0, 0, 1e-6f));
    const Vec3 right(f.z, 0, -f.x);
    const Vec3 d = flat(goal - position);
    const float x = glm::dot(d, right), z = glm::dot(d, f);
    const float l2 = std::max(1.0f, x * x + z * z);
    const float curvature = 2 * x / l2;
    // The road wheels point along (curvature x wheelbase, 1) for that curve (bicycle model).
    float steerDeg = headingOf({curvature * limits_.wheelbase, 0, 1});
    if (z < 0) steerDeg = x >= 0 ? limits_.maxSteerDegrees : -limits_.maxSteerDegrees;  // goal behind: turn hard
    cmd.steer = std::clamp(steerDeg / limits_.maxSteerDegrees, -1.0f, 1.0f);
    cmd.distanceToEnd = std::max(0.0f, length() - progress_);
    // Off the path, or on a tighter turn than the plan expected, slow to what the
    // wheel's own turn allows, so a bus that strayed does not drive on at speed.
    const float steerRadians = glm::radians(std::fabs(cmd.steer) * limits_.maxSteerDegrees);
    const float turnRadius = limits_.wheelbase / std::max(std::tan(steerRadians), 1e-3f);  // metres
    const float offPathSpeed = std::max(kMinOffPathSpeed, limits_.cruiseSpeed - kOffPathSlowing * offPath);
    cmd.targetSpeed = std::min({speedLimitAhead(speed), std::sqrt(limits_.lateralAccel * turnRadius), offPathSpeed});
    const Vec3 nearest = pointAt(progress_);
    cmd.crossTrackError = glm::dot(flat(position - nearest), right);
    return cmd;
}

}  // namespace cb
