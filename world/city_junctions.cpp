#include "world/city_junctions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <vector>

namespace cb {

namespace {

constexpr float kJunctionMerge = 40;  // metres: crossings this close form one junction
constexpr float kRedBoxBefore = 15;   // metres from a crossing back to its red-light box
constexpr float kRedBoxSearch = 45;   // metres: farthest a box may move back to clear a bay
constexpr float kCrossingAngle = 30;  // degrees: shallower meetings are merges, not crossings

class JunctionPlacer {
public:
    JunctionPlacer(CityLayout& city, const StopBays& bays) : city_(city), bays_(bays) {}

    void run() {
        const std::vector<Crossing> crossings = findCrossings();
        std::vector<int> cluster(crossings.size(), -1);
        std::vector<std::vector<size_t>> members;
        for (size_t i = 0; i < crossings.size(); ++i) {
            if (cluster[i] >= 0) continue;
            cluster[i] = int(members.size());
            members.push_back({i});
            for (size_t k = i + 1; k < crossings.size(); ++k)
                if (cluster[k] < 0 && groundDistance(crossings[i].point, crossings[k].point) < kJunctionMerge) {
                    cluster[k] = cluster[i];
                    members.back().push_back(k);
                }
        }
        for (const auto& group : members) {
            Junction junction{};
            std::set<std::pair<int, bool>> done;
            std::vector<Approach> approaches;
            for (size_t m : group) {
                junction.centre += crossings[m].point / float(group.size());
                for (int k = 0; k < 2; ++k)
                    for (bool reverse : {false, true}) {
                        const int edge = crossings[m].edge[k];
                        if (!done.insert({edge, reverse}).second) continue;
                        ++junction.approaches;
                        Approach a{};
                        if (approachBox(roads().edges()[size_t(edge)], crossings[m].along[k], reverse, a)) approaches.push_back(a);
                    }
            }
            city_.junctions.push_back(junction);
            if (junction.approaches < 3 || approaches.empty()) continue;
            LightGroupLayout phase[2];
            phase[0].startRed = true;
            phase[1].startRed = false;
            const float reference = approaches.front().heading;
            for (const Approach& a : approaches) {
                // A bus waiting at one box must not stand on the box of another light behind it.
                if (!keepBox(a, kRedBoxSpacing, phase)) continue;
                const float d = std::abs(headingDelta(reference, a.heading));
                LightGroupLayout& lightGroup = phase[d < 45 || d > 135 ? 0 : 1];
                lightGroup.boxes.push_back({a.lane + Vec3(0, 1.5f, 0), {kLaneWidth, 3, 2}, a.heading});
                const Vec3 pole = a.lane - groundLeft(a.heading) * (kLaneWidth / 2 + kKerbWidth + 0.6f);
                if (roads().clearance(pole, 4) > 0.3f) lightGroup.poles.push_back({pole, a.heading + 180});
            }
            for (LightGroupLayout& lightGroup : phase)
                if (!lightGroup.boxes.empty()) city_.lightGroups.push_back(std::move(lightGroup));
        }
    }

private:
    const RoadGraph& roads() const { return city_.roads; }

    struct Crossing {
        Vec3 point;
        int edge[2];
        float along[2];  // metres down each edge's lane
    };

    std::vector<Crossing> findCrossings() const {
        struct Piece {
            int edge;
            Vec3 a, b;
            float along;
            float heading;
        };
        std::map<std::pair<int, int>, std::vector<Piece>> cells;
        const auto& edges = roads().edges();
        for (size_t id = 0; id < edges.size(); ++id) {
            float along = 0;
            for (size_t i = 1; i < edges[id].samples.size(); ++i) {
                const Piece p{int(id), toVec(edges[id].samples[i - 1].pose), toVec(edges[id].samples[i].pose), along,
                              edges[id].samples[i].pose.heading};
                along += groundDistance(p.a, p.b);
                cells[{int(std::floor(p.a.x / 25)), int(std::floor(p.a.z / 25))}].push_back(p);
            }
        }
        std::vector<Crossing> out;
        std::set<std::pair<int, int>> found;
        for (const auto& [cell, pieces] : cells)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = cells.find({cell.first + dx, cell.second + dz});
                    if (it == cells.end()) continue;
                    for (const Piece& p : pieces)
                        for (const Piece& q : it->second) {
                            if (p.edge >= q.edge || connected(p.edge, q.edge)) continue;
                            const float angle = std::abs(headingDelta(p.heading, q.heading));
                            if (angle < kCrossingAngle || angle > 180 - kCrossingAngle) continue;
                            float tp = 0, tq = 0;
                            if (!segmentsCross(p.a, p.b, q.a, q.b, tp, tq)) continue;
                            const Vec3 hit = p.a + (p.b - p.a) * tp;
                            if (!found.insert({p.edge, q.edge}).second) continue;
                            out.push_back({hit, {p.edge, q.edge}, {p.along + tp * groundDistance(p.a, p.b), q.along + tq * groundDistance(q.a, q.b)}});
                        }
                }
        return out;
    }

    bool connected(int a, int b) const {
        const RoadEdge& x = roads().edges()[size_t(a)];
        const RoadEdge& y = roads().edges()[size_t(b)];
        return x.from == y.from || x.from == y.to || x.to == y.from || x.to == y.to;
    }

    struct Approach {
        Vec3 lane;      // lane centre at the box
        float heading;  // travel heading towards the junction
    };

    // Walks back from the crossing until the box clears every stop bay by 20 m.
    bool approachBox(const RoadEdge& e, float crossingAlong, bool reverse, Approach& out) const {
        for (float back = kRedBoxBefore; back <= kRedBoxSearch; back += 5) {
            const float along = reverse ? crossingAlong + back : crossingAlong - back;
            if (along < 0 || along > e.length) return false;
            const EdgePoint p = pointAlong(e, along);
            const Vec3 lane = reverse ? p.lane + groundLeft(p.heading) * kLaneWidth : p.lane;
            if (bays_.distanceTo(lane) >= kRedBoxStopClearance) {
                out = {lane, reverse ? p.heading + 180 : p.heading};
                return true;
            }
        }
        return false;
    }

    // Metres along a route's lane to the lane point nearest `p`; negative when the
    // lane passes no nearer than half a lane.
    static float alongLane(const LanePath& path, Vec3 p) {
        float best = kLaneWidth / 2, at = -1, walked = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            if (i > 0) walked += groundDistance(path[i].position, path[i - 1].position);
            if (const float d = groundDistance(path[i].position, p); d < best) best = d, at = walked;
        }
        return at;
    }

    // A bus waiting at one red-light box must not stand on another: where a bus
    // lane passes two boxes this close (a turn inside a junction of several
    // crossings), only the first one it meets stays. Returns false when the
    // approach's box is the one to leave out; drops an already placed box that a
    // bus would meet after it.
    bool keepBox(const Approach& a, float reach, std::span<LightGroupLayout> pending) {
        bool keep = true;
        for (std::span<LightGroupLayout> groups : {std::span<LightGroupLayout>(city_.lightGroups), pending})
            for (LightGroupLayout& g : groups)
                std::erase_if(g.boxes, [&](const RedLightBox& box) {
                    const Vec3 centre(box.center.x, 0, box.center.z);
                    if (groundDistance(centre, a.lane) >= reach) return false;
                    for (size_t r = 0; r < roads().routeCount(); ++r) {
                        const LanePath path = roads().routePath(int(r));
                        const float here = alongLane(path, a.lane), there = alongLane(path, centre);
                        if (here < 0 || there < 0 || std::abs(here - there) >= reach) continue;
                        if (there <= here) keep = false;
                        return there > here;
                    }
                    return false;
                });
        return keep;
    }

    CityLayout& city_;
    const StopBays& bays_;
};

}  // namespace

void placeJunctions(CityLayout& city, const StopBays& bays) { JunctionPlacer(city, bays).run(); }

}  // namespace cb
