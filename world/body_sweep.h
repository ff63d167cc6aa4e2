// Rectangles on the ground, and the ground a bus's body covers along a lane.
//
// A rigid bus turns about its rear axle: with the front axle on the lane, the rear
// axle is dragged after it a wheelbase behind, so in a corner the rear cuts inside
// the front's track while the nose and the long tail swing out. A corridor of the
// bus's width along the lane misses both; the scenery keeps its furniture out of
// these rectangles and the world check holds every tall collider to them.
#pragma once

#include "bus/bus_models.h"
#include "world/road_graph.h"

namespace cb {

struct GroundRect {
    Vec3 centre;
    float halfX, halfZ;  // metres: across (to the right of `heading`) and along it
    float heading;       // degrees
};

bool overlaps(const GroundRect& a, const GroundRect& b);

inline constexpr float kDriverLineMargin = 0.25f;  // metres a driver strays from the lane, either side

// Calls f(body, lanePoint) with the body's ground rectangle, grown by `margin`
// metres each way, at each point of `path`.
template <class F>
void eachBodyRect(const LanePath& path, const BusModel& model, float margin, F&& f) {
    if (path.empty()) return;
    const float rearOverhang = model.length - model.frontOverhang - model.wheelbase;
    Vec3 rear = path.front().position - groundDirection(path.front().heading) * model.wheelbase;
    for (const LanePoint& p : path) {
        const Vec3 toFront = p.position - rear;
        if (std::hypot(toFront.x, toFront.z) < 1e-4f) continue;
        const float heading = headingOf(toFront);
        rear = p.position - groundDirection(heading) * model.wheelbase;
        // Nose and tail lie on the axis: the centre is half the overhangs' difference from the axles' midpoint.
        const Vec3 centre = (p.position + rear) * 0.5f + groundDirection(heading) * ((model.frontOverhang - rearOverhang) / 2);
        f(GroundRect{{centre.x, 0, centre.z}, model.width / 2 + margin, model.length / 2 + margin, heading}, p);
    }
}

}  // namespace cb
