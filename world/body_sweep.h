// Rectangles on the ground, and the ground a bus's body covers along a lane.
//
// A rigid bus turns about its rear axle, and a driver (the autopilot too) keeps
// that axle on the lane: in a corner the nose swings out over the outer kerb, the
// more so the longer the bus ahead of the axle, and the tail swings the other
// way. A corridor of the bus's width along the lane misses both; the scenery keeps
// its furniture out of these rectangles and the world check holds every tall
// collider to them.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "world/road_graph.h"

namespace cb {

struct GroundRect {
    Vec3 centre;
    float halfX, halfZ;  // metres: across (to the right of `heading`) and along it
    float heading;       // degrees
};

bool overlaps(const GroundRect& a, const GroundRect& b);
// Metres from `p` to the nearest point of `r` on the ground (0 inside it).
float distanceTo(const GroundRect& r, Vec3 p);

// Ground rectangles, each with a value, in square cells: a rectangle is filed
// under every cell its circle reaches, so a query finds every one it overlaps.
template <class T>
class RectGrid {
public:
    explicit RectGrid(float cell) : cell_(cell) {}
    void add(const GroundRect& r, T value) {
        eachCell(r, [&](std::vector<std::pair<GroundRect, T>>& c) { c.push_back({r, value}); });
    }
    // Calls f(rect, value) for each filed rectangle that overlaps `r` (once per cell it shares).
    template <class F>
    void eachOverlapping(const GroundRect& r, F&& f) const {
        const float reach = std::hypot(r.halfX, r.halfZ);
        for (int x = cellOf(r.centre.x - reach); x <= cellOf(r.centre.x + reach); ++x)
            for (int z = cellOf(r.centre.z - reach); z <= cellOf(r.centre.z + reach); ++z)
                if (auto it = cells_.find({x, z}); it != cells_.end())
                    for (const auto& [other, value] : it->second)
                        if (overlaps(r, other)) f(other, value);
    }
    bool overlapsAny(const GroundRect& r) const {
        bool hit = false;
        eachOverlapping(r, [&](const GroundRect&, const T&) { hit = true; });
        return hit;
    }

private:
    int cellOf(float v) const { return int(std::floor(v / cell_)); }
    template <class F>
    void eachCell(const GroundRect& r, F&& f) {
        const float reach = std::hypot(r.halfX, r.halfZ);
        for (int x = cellOf(r.centre.x - reach); x <= cellOf(r.centre.x + reach); ++x)
            for (int z = cellOf(r.centre.z - reach); z <= cellOf(r.centre.z + reach); ++z) f(cells_[{x, z}]);
    }
    float cell_;
    std::map<std::pair<int, int>, std::vector<std::pair<GroundRect, T>>> cells_;
};

inline constexpr float kDriverLineMargin = 0.25f;  // metres a driver strays from the lane, either side

// The reach of every garage bus about its rear axle at once: ahead of it, behind
// it and to either side (metres).
struct BodyReach {
    float ahead = 0, behind = 0, halfWidth = 0;
};
BodyReach garageReach();

// Calls f(body, at) with the ground rectangle of the garage's buses at once
// (garageReach), grown by `margin` metres each way, with the rear axle at points
// `at` no more than a metre apart along `path`. A bus's heading lags behind the
// lane's in a corner, so each point takes the headings of both ends of its piece.
template <class F>
void eachBodyRect(const LanePath& path, float margin, F&& f) {
    const BodyReach reach = garageReach();
    const float toCentre = (reach.ahead - reach.behind) / 2;
    auto body = [&](Vec3 at, float heading) {
        const Vec3 centre = at + groundDirection(heading) * toCentre;
        return GroundRect{{centre.x, 0, centre.z}, reach.halfWidth + margin, (reach.ahead + reach.behind) / 2 + margin, heading};
    };
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const LanePoint& a = path[i];
        const LanePoint& b = path[i + 1];
        const int steps = std::max(1, int(std::ceil(groundDistance(a.position, b.position))));
        for (int k = 0; k < steps; ++k) {
            const Vec3 at = a.position + (b.position - a.position) * (float(k) / float(steps));
            f(body(at, a.heading), at);
            if (b.heading != a.heading) f(body(at, b.heading), at);
        }
    }
    if (!path.empty()) f(body(path.back().position, path.back().heading), path.back().position);
}

}  // namespace cb
