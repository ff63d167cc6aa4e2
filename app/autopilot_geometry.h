// Ground geometry the autopilot's looks share: the bus's size as they need it,
// the leg ahead of the bus sampled once a frame, points along it, and bodies'
// outlines on the ground (metres; heights ignored).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/autopilot_path.h"
#include "platform/core/math.h"

namespace cb {

class GameObject;
struct BusModel;

inline constexpr float kNoLimit = 1e9f;    // m/s or metres: nothing holds the bus
inline constexpr float kLookAhead = 90;    // metres of the leg looked along for lights and cars

// The bus follows its lane by its driven rear axle, so that its tail keeps to the
// lane (where the sensors of the cars behind look for it); distances along a leg
// are the rear axle's. Metres.
struct BusShape {
    float halfLength = 0;  // from the bus's centre to either bumper
    float halfWidth = 0;
    float rearAxle = 0;    // from the bus's centre to the rear axle, + forward
    float noseAhead = 0;   // from the rear axle forward to the front bumper
    float tailBehind = 0;  // from the rear axle back to the rear bumper
};

BusShape busShapeOf(const BusModel& model);

// A point of our path ahead, metres along it.
struct PathSample {
    float along;
    Vec3 point;
};

// Our path from the bus on, kLookAhead metres of it: sampled once a frame for every
// look along it (lights and each car near the bus).
void sampleAhead(const PathFollower& path, std::vector<PathSample>& ahead);

// Metres along the path to the point nearest `target`, or -1 when the path
// ahead does not pass within `within` metres of it.
float alongPath(const PathFollower& path, const std::vector<PathSample>& ahead, Vec3 target, float within);

// The ground rectangle around some points of the path ahead: a car farther from
// it than its reach cannot come near any of them, whatever the exact test says.
struct GroundBounds {
    float x0 = kNoLimit, z0 = kNoLimit, x1 = -kNoLimit, z1 = -kNoLimit;  // empty
    // Both are inline: the traffic look calls them for every sample ahead and
    // every car near the bus, each frame.
    void add(Vec3 p) {
        x0 = std::min(x0, p.x);
        z0 = std::min(z0, p.z);
        x1 = std::max(x1, p.x);
        z1 = std::max(z1, p.z);
    }
    // The rectangle around both: min and max are exact, so it is the one the points would give.
    void add(const GroundBounds& b) {
        x0 = std::min(x0, b.x0);
        z0 = std::min(z0, b.z0);
        x1 = std::max(x1, b.x1);
        z1 = std::max(z1, b.z1);
    }
    // Metres from the point to the rectangle on the ground (0 inside, kNoLimit when empty).
    float distanceTo(Vec3 p) const { return std::sqrt(squaredDistanceTo(p)); }
    // Its square: the quick rejects compare it against squared reaches.
    float squaredDistanceTo(Vec3 p) const {
        if (x0 > x1) return kNoLimit * kNoLimit;
        const float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
        const float dz = std::max({z0 - p.z, 0.0f, p.z - z1});
        return dx * dx + dz * dz;
    }
};

// A body's forward axis on the ground, unit length.
Vec3 groundAxis(Vec3 forward);

// A body's outline on the ground: a rectangle about its centre.
struct Footprint {
    Vec3 centre;
    Vec3 forward;  // unit, ground plane
    float halfLength = 0, halfWidth = 0;  // metres
};

Footprint footprintOf(const GameObject& g, float halfLength, float halfWidth);

// Metres from a point to the rectangle (0 inside it).
float distanceToFootprint(Vec3 point, const Footprint& a);

// Metres between two rectangles that do not overlap: for convex outlines the
// nearest points include a corner of one of them (0 once a corner is inside).
float footprintGap(const Footprint& a, const Footprint& b);

}  // namespace cb
