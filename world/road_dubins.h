// Shortest forward-only paths of circular arcs and straights between two poses
// on the ground (Dubins paths): the corners of the generated road network.
//
// Poses use the game's ground convention: x and z in metres, heading in degrees
// with 0 facing +z and 90 facing +x (a right turn increases the heading).
#pragma once

#include <vector>

namespace cb {

struct GroundPose {
    float x = 0, z = 0;  // metres
    float heading = 0;   // degrees
};

// One sampled point of a lane: where the vehicle is, which way it faces and how
// sharply it turns there.
struct LaneSample {
    GroundPose pose;
    float curvature = 0;  // 1 / turn radius in 1/m; 0 on straights
};

struct DubinsPath {
    bool valid = false;
    float length = 0;  // metres
    GroundPose start;
    float radius = 0;      // metres
    char kinds[3]{};       // 'L', 'S' or 'R' per piece
    float lengths[3]{};    // metres per piece
};

// The shortest of the six arc-straight-arc families from `from` to `to`.
DubinsPath shortestDubins(GroundPose from, GroundPose to, float radius);
// Samples the path every `step` metres or less, both ends included.
std::vector<LaneSample> sampleDubins(const DubinsPath& path, float step);
// The pose `distance` metres along the path.
GroundPose dubinsPoseAt(const DubinsPath& path, float distance);

// Direction helpers of the ground convention.
float headingDelta(float from, float to);  // degrees in (-180, 180]

}  // namespace cb
