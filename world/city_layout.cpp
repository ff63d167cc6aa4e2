// City generation (see city_layout.h): everything follows the roads, placed by
// walking each road edge in order and keeping what clears the roads, the stops
// and what was placed before.
#include "world/city_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/random.h"
#include "trip/route_data.h"
#include "traffic/arac_hareket.h"
#include "world/city_routes.h"
#include "world/traffic_builder.h"
#include "world/trip_templates.h"

namespace cb {

namespace {

constexpr uint64_t kCitySeed = 0x5eed2026c17b05ull;
constexpr float kCell = 50;                 // metres: placement grids
constexpr float kBuildingGap = 1.5f;        // metres between neighbouring buildings
constexpr float kBuildingSetback = 1.5f;    // metres between the pavement and a facade
constexpr float kMarkerKeepOut = 6;         // metres around a stop marker kept free of trees and lamps
constexpr float kLampSpacing = 36;          // metres along a road side
constexpr float kTreeSpacing = 17;          // metres
constexpr float kJunctionMerge = 40;        // metres: crossings this close form one junction
constexpr float kRedBoxBefore = 15;         // metres from a crossing back to its red-light box
constexpr float kRedBoxSearch = 45;         // metres: farthest a box may move back to clear a bay
constexpr float kCrossingAngle = 30;        // degrees: shallower meetings are merges, not crossings
constexpr float kTrafficWaypointStep = 10;  // metres between waypoints on straights
constexpr float kCornerWaypointStep = 7;    // metres between waypoints on corners
constexpr float kSpawnerSpacing = 105;      // metres between spawners along a loop
constexpr float kMinLoopLength = 150;       // metres of lane: shorter stretches get no loop
constexpr float kLaneCrossReach = 2.5f;     // metres: a bus lane point this close to a loop lane crosses it
constexpr float kTurnRoundSpacing = 40;     // metres between the turn-rounds of different loops
constexpr float kTrafficPointStep = 0.5f;   // metres between the recorded points of placed loop lanes
constexpr float kClearanceMargin = 0.25f;   // metres kept beyond the checked clearances
constexpr float kWideningEase = 0.3f;       // metres sideways per metre along the lane
constexpr float kOuterEdgeShift = 0.75f;    // metres beyond the corner widening (a car still clears the kerb)
constexpr float kCornerExitReach = 30;      // metres past a corner where a long bus's rear still cuts it
constexpr float kQueueReach = 300;          // metres: the whole car pool queued nose to tail
// Metres: a traffic car's reach back to the pool and a spawner's reach, with a margin.
constexpr float kChaseReach = AracHareket::kReturnDistance + kTrafficMaximumUzaklik + 40;
constexpr float kOnLaneReach = 3;           // metres: a waypoint this close to a point puts it on that loop's lane
constexpr int kGroupCount = 10;

Vec3 toVec(GroundPose p) { return {p.x, 0, p.z}; }

float halfWidthAt(const LaneSample& s) { return halfWidthOf(s.curvature); }

// A point grid for keep-out tests.
class PointGrid {
public:
    void add(Vec3 p) { cells_[key(p)].push_back(p); }
    bool anyWithin(Vec3 p, float r) const {
        const int cx = int(std::floor(p.x / kCell)), cz = int(std::floor(p.z / kCell));
        for (int x = cx - 1; x <= cx + 1; ++x)
            for (int z = cz - 1; z <= cz + 1; ++z)
                if (auto it = cells_.find({x, z}); it != cells_.end())
                    for (Vec3 q : it->second)
                        if (groundDistance(p, q) < r) return true;
        return false;
    }

private:
    static std::pair<int, int> key(Vec3 p) { return {int(std::floor(p.x / kCell)), int(std::floor(p.z / kCell))}; }
    std::map<std::pair<int, int>, std::vector<Vec3>> cells_;
};

// Ground rectangles: buildings against each other, trees against buildings.
struct Rect {
    Vec3 centre;
    float halfX, halfZ;  // metres, in the rectangle's own frame
    float heading;
};

bool separatedOnAxis(const Rect& a, const Rect& b, Vec3 axis) {
    auto radius = [&](const Rect& r) {
        const Vec3 x = -groundLeft(r.heading), z = groundDirection(r.heading);
        return r.halfX * std::abs(glm::dot(x, axis)) + r.halfZ * std::abs(glm::dot(z, axis));
    };
    return std::abs(glm::dot(b.centre - a.centre, axis)) > radius(a) + radius(b);
}

bool overlaps(const Rect& a, const Rect& b) {
    for (const Rect* r : {&a, &b})
        for (Vec3 axis : {-groundLeft(r->heading), groundDirection(r->heading)})
            if (separatedOnAxis(a, b, axis)) return false;
    return true;
}

class RectGrid {
public:
    bool overlapsAny(const Rect& r) const {
        bool hit = false;
        visit(r, [&](const Rect& other) { hit = hit || overlaps(r, other); });
        return hit;
    }
    void add(const Rect& r) {
        const float reach = std::hypot(r.halfX, r.halfZ);
        for (int x = cellOf(r.centre.x - reach); x <= cellOf(r.centre.x + reach); ++x)
            for (int z = cellOf(r.centre.z - reach); z <= cellOf(r.centre.z + reach); ++z) cells_[{x, z}].push_back(r);
    }

private:
    static int cellOf(float v) { return int(std::floor(v / kCell)); }
    template <class F>
    void visit(const Rect& r, F&& f) const {
        const float reach = std::hypot(r.halfX, r.halfZ);
        for (int x = cellOf(r.centre.x - reach); x <= cellOf(r.centre.x + reach); ++x)
            for (int z = cellOf(r.centre.z - reach); z <= cellOf(r.centre.z + reach); ++z)
                if (auto it = cells_.find({x, z}); it != cells_.end())
                    for (const Rect& o : it->second) f(o);
    }
    std::map<std::pair<int, int>, std::vector<Rect>> cells_;
};

// A point `along` metres down an edge's lane, with its heading and half width.
struct EdgePoint {
    Vec3 lane;
    float heading;
    float halfWidth;
};

EdgePoint pointAlong(const RoadEdge& e, float along) {
    float walked = 0;
    for (size_t i = 1; i < e.samples.size(); ++i) {
        const Vec3 a = toVec(e.samples[i - 1].pose), b = toVec(e.samples[i].pose);
        const float step = groundDistance(a, b);
        if (walked + step >= along || i + 1 == e.samples.size()) {
            const float t = step > 0 ? std::clamp((along - walked) / step, 0.0f, 1.0f) : 0;
            const float heading = e.samples[i - 1].pose.heading + headingDelta(e.samples[i - 1].pose.heading, e.samples[i].pose.heading) * t;
            return {a + (b - a) * t, heading, halfWidthAt(e.samples[i])};
        }
        walked += step;
    }
    const LaneSample& s = e.samples.front();
    return {toVec(s.pose), s.pose.heading, halfWidthAt(s)};
}

Vec3 axisPoint(const EdgePoint& p) { return p.lane + groundLeft(p.heading) * kAxisOffset; }

class Generator {
public:
    Generator(CityLayout& city, std::span<const RouteInput> routes, std::span<const std::vector<int>> groups)
        : city_(city), routes_(routes), groups_(groups), random_(kCitySeed) {}

    void run() {
        city_.roads.build(routes_);
        for (const RouteInput& r : routes_)
            for (const RouteStopInput& s : r.stops)
                if (!s.finish) markers_.add({s.x, 0, s.z});
        collectBays();
        placeShelters();
        for (const RoadEdge& e : city_.roads.edges()) placeKerbs(e);
        for (const RoadEdge& e : city_.roads.edges()) placeBuildings(e);
        for (const RoadEdge& e : city_.roads.edges()) placeLampsAndTrees(e);
        placeJunctions();
        placeTraffic();
    }

private:
    const RoadGraph& roads() const { return city_.roads; }

    void collectBays() {
        std::set<std::pair<int, int>> seen;
        for (size_t r = 0; r < roads().routeCount(); ++r)
            for (const StopPlacement& s : roads().routeStops(int(r))) {
                if (s.finish || !seen.insert({int(std::lround(s.lane.x * 4)), int(std::lround(s.lane.z * 4))}).second) continue;
                bays_.push_back({toVec(advancePose(s.lane, -kBayBefore)), toVec(advancePose(s.lane, kBayAfter))});
                bayPoses_.push_back(s.lane);
            }
    }

    float distanceToBays(Vec3 p) const {
        float best = 1e9f;
        for (const KerbPiece& b : bays_) {
            const Vec3 d = b.b - b.a;
            const float t = std::clamp(glm::dot(p - b.a, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, groundDistance(p, b.a + d * t));
        }
        return best;
    }

    void placeShelters() {
        for (const GroundPose& lane : bayPoses_) {
            const Vec3 right = -groundLeft(lane.heading);
            const Vec3 kerb = toVec(lane) + right * (kLaneWidth / 2);
            const Vec3 at = kerb + right * (kKerbWidth + 3.3f) + groundDirection(lane.heading) * 4.0f;
            if (roads().clearance(at, 10) < 2.5f) continue;
            city_.shelters.push_back({at, lane.heading - 90});
            occupied_.add({at, 2.2f, 1.0f, lane.heading - 90});
        }
    }

    // Kerb and pavement pieces on both sides of every sample step, kept where they
    // lie clear of every other carriageway.
    void placeKerbs(const RoadEdge& e) {
        for (int side : {-1, 1}) {
            KerbPiece kerbRun{}, paveRun{};
            bool kerbOpen = false, paveOpen = false;
            for (size_t i = 1; i < e.samples.size(); ++i) {
                const LaneSample& s0 = e.samples[i - 1];
                const LaneSample& s1 = e.samples[i];
                auto edgePoint = [&](const LaneSample& s, float beyond) {
                    const Vec3 left = groundLeft(s.pose.heading);
                    return toVec(s.pose) + left * kAxisOffset + left * (float(side) * (halfWidthAt(s1) + beyond));
                };
                const Vec3 k0 = edgePoint(s0, kKerbWidth / 2), k1 = edgePoint(s1, kKerbWidth / 2);
                const bool kerbClear = roads().clearance(k0, 2) > 0.1f && roads().clearance(k1, 2) > 0.1f &&
                                       roads().clearance((k0 + k1) * 0.5f, 2) > 0.1f;
                extendRun(city_.kerbs, kerbRun, kerbOpen, kerbClear, k0, k1, s1.curvature == 0);
                const float mid = kKerbWidth + kPavementWidth / 2;
                const Vec3 p0 = edgePoint(s0, mid), p1 = edgePoint(s1, mid);
                const bool paveClear = roads().clearance(p0, 4) > kPavementWidth / 2 && roads().clearance(p1, 4) > kPavementWidth / 2;
                extendRun(city_.pavements, paveRun, paveOpen, paveClear, p0, p1, s1.curvature == 0);
            }
            if (kerbOpen) city_.kerbs.push_back(kerbRun);
            if (paveOpen) city_.pavements.push_back(paveRun);
        }
    }

    // Straight pieces grow while they stay in line, so long kerbs are few boxes.
    static void extendRun(std::vector<KerbPiece>& out, KerbPiece& run, bool& open, bool clear, Vec3 a, Vec3 b, bool straight) {
        if (!clear) {
            if (open) out.push_back(run);
            open = false;
            return;
        }
        if (open && straight && groundDistance(run.a, b) < 40) {
            const Vec3 d0 = glm::normalize(run.b - run.a), d1 = b - run.b;
            if (glm::length(d1) < 1e-4f || glm::dot(d0, glm::normalize(d1)) > 0.99995f) {
                run.b = b;
                return;
            }
        }
        if (open) out.push_back(run);
        run = {a, b};
        open = true;
    }

    bool clearOfRoads(const Rect& r, float gap) const {
        // Clear as a whole circle: done. Otherwise sub-squares of at most 4 m keep the
        // circle test close to the real footprint.
        if (roads().clearance(r.centre, gap + 40) >= gap + std::hypot(r.halfX, r.halfZ)) return true;
        const int nx = std::max(1, int(std::ceil(r.halfX / 2))), nz = std::max(1, int(std::ceil(r.halfZ / 2)));
        const float sx = r.halfX / float(nx), sz = r.halfZ / float(nz);
        const Vec3 ax = -groundLeft(r.heading), az = groundDirection(r.heading);
        for (int i = 0; i < nx; ++i)
            for (int k = 0; k < nz; ++k) {
                const Vec3 c = r.centre + ax * (-r.halfX + sx * float(2 * i + 1)) + az * (-r.halfZ + sz * float(2 * k + 1));
                if (roads().clearance(c, gap + 10) < gap + std::hypot(sx, sz)) return false;
            }
        return true;
    }

    void placeBuildings(const RoadEdge& e) {
        for (int side : {-1, 1}) {
            float along = random_.range(0.0f, 15.0f);
            while (along < e.length) {
                const EdgePoint p = pointAlong(e, along);
                const float width = random_.range(12.0f, 32.0f), depth = random_.range(10.0f, 26.0f);
                const bool tower = random_.range(0, 10) == 0;
                const float height = tower ? random_.range(30.0f, 60.0f) : random_.range(6.0f, 24.0f);
                const int colour = random_.range(0, kBuildingPalette);
                const float setback = p.halfWidth + kKerbWidth + kPavementWidth + kBuildingSetback + depth / 2;
                const Vec3 out = groundLeft(p.heading) * float(side);
                const Rect rect{axisPoint(p) + out * setback, depth / 2, width / 2, p.heading};
                const Rect padded{rect.centre, rect.halfX + kBuildingGap / 2, rect.halfZ + kBuildingGap / 2, rect.heading};
                if (clearOfRoads(rect, kKerbWidth + kPavementWidth) && !occupied_.overlapsAny(padded)) {
                    occupied_.add(padded);
                    city_.buildings.push_back({rect.centre, {depth, height, width}, p.heading, colour});
                }
                along += width + random_.range(2.0f, 10.0f);
            }
        }
    }

    void placeLampsAndTrees(const RoadEdge& e) {
        for (int side : {-1, 1}) {
            for (float along = side > 0 ? 0 : kLampSpacing / 2; along < e.length; along += kLampSpacing) {
                const EdgePoint p = pointAlong(e, along);
                const Vec3 at = axisPoint(p) + groundLeft(p.heading) * (float(side) * (p.halfWidth + kKerbWidth + 0.5f));
                if (roads().clearance(at, 4) < 0.6f || markers_.anyWithin(at, kMarkerKeepOut) || lampGrid_.anyWithin(at, 14) ||
                    occupied_.overlapsAny({at, 0.3f, 0.3f, 0}))
                    continue;
                lampGrid_.add(at);
                city_.lamps.push_back({at, p.heading + float(side) * 90, random_.range(0, 2)});
            }
            for (float along = random_.range(0.0f, kTreeSpacing); along < e.length; along += kTreeSpacing) {
                if (random_.range(0, 10) < 4) continue;
                const EdgePoint p = pointAlong(e, along);
                const Vec3 at = axisPoint(p) + groundLeft(p.heading) * (float(side) * (p.halfWidth + kKerbWidth + 2.8f));
                if (roads().clearance(at, 4) < 2.0f || markers_.anyWithin(at, kMarkerKeepOut) || lampGrid_.anyWithin(at, 4) ||
                    occupied_.overlapsAny({at, 1.2f, 1.2f, 0}))
                    continue;
                city_.trees.push_back({at, random_.range(4.0f, 8.0f)});
            }
        }
    }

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
            if (distanceToBays(lane) >= kRedBoxStopClearance) {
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
    bool keepBox(const Approach& a, float reach, std::span<LightGroupSpec> pending) {
        bool keep = true;
        for (std::span<LightGroupSpec> groups : {std::span<LightGroupSpec>(city_.lightGroups), pending})
            for (LightGroupSpec& g : groups)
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

    void placeJunctions() {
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
            LightGroupSpec phase[2];
            phase[0].startRed = true;
            phase[1].startRed = false;
            const float reference = approaches.front().heading;
            for (const Approach& a : approaches) {
                // A bus waiting at one box must not stand on the box of another light behind it.
                if (!keepBox(a, kRedBoxSpacing, phase)) continue;
                const float d = std::abs(headingDelta(reference, a.heading));
                LightGroupSpec& lightGroup = phase[d < 45 || d > 135 ? 0 : 1];
                lightGroup.boxes.push_back({a.lane + Vec3(0, 1.5f, 0), {kLaneWidth, 3, 2}, a.heading});
                const Vec3 pole = a.lane - groundLeft(a.heading) * (kLaneWidth / 2 + kKerbWidth + 0.6f);
                if (roads().clearance(pole, 4) > 0.3f) lightGroup.poles.push_back({pole, a.heading + 180});
            }
            for (LightGroupSpec& lightGroup : phase)
                if (!lightGroup.boxes.empty()) city_.lightGroups.push_back(std::move(lightGroup));
        }
    }

    int groupFor(const std::set<int>& routes) const {
        int best = -1;
        size_t bestSize = 0;
        for (int g = 0; g < kGroupCount; ++g) {
            std::set<int> members;
            for (size_t r = 0; r < groups_.size(); ++r)
                if (std::find(groups_[r].begin(), groups_[r].end(), g) != groups_[r].end()) members.insert(int(r));
            if (members.empty() || !std::includes(members.begin(), members.end(), routes.begin(), routes.end())) continue;
            if (best < 0 || members.size() < bestSize) best = g, bestSize = members.size();
        }
        return best;
    }

    // Lane points with headings in a grid: bus lanes, and the lanes of the loops placed so far.
    using LaneCells = std::map<std::pair<int, int>, std::vector<LanePoint>>;
    static std::pair<int, int> cellOf(Vec3 p) { return {int(std::floor(p.x / kCell)), int(std::floor(p.z / kCell))}; }

    template <class F>
    static bool anyNear(const LaneCells& cells, Vec3 p, F&& test) {
        const auto [cx, cz] = cellOf(p);
        for (int x = cx - 1; x <= cx + 1; ++x)
            for (int z = cz - 1; z <= cz + 1; ++z)
                if (auto it = cells.find({x, z}); it != cells.end())
                    for (const LanePoint& l : it->second)
                        if (test(l)) return true;
        return false;
    }

    // Is a lane this close, running the other way? The left lane of one carriageway
    // can lie on another route's kerb lane where roads converge; cars and buses, or
    // cars and cars, would stand nose to nose there for ever.
    static bool oncoming(const LaneCells& cells, Vec3 p, float heading) {
        return anyNear(cells, p, [&](const LanePoint& l) {
            return groundDistance(l.position, p) < kOncomingClearance + kClearanceMargin && std::abs(headingDelta(l.heading, heading)) > 120;
        });
    }

    // Does a bus lane cross this lane point at an angle (not run along it)?
    bool crossedByBusLane(Vec3 p, float heading) const {
        return anyNear(busLanes_, p, [&](const LanePoint& l) {
            const float angle = std::abs(headingDelta(l.heading, heading));
            return groundDistance(l.position, p) < kLaneCrossReach && angle > 25 && angle < 155;
        });
    }

    // Metres from the point to the nearest stop trigger, measured as the trigger box
    // grows (the larger of the two axis distances).
    float stopTriggerDistance(Vec3 p) const {
        float best = 1e9f;
        for (const RouteInput& r : routes_)
            for (const RouteStopInput& s : r.stops) {
                if (s.finish) continue;
                const Vec3 along = groundDirection(s.yaw + 90), across = groundDirection(s.yaw);
                const Vec3 centre = Vec3(s.x, 0, s.z) + along * kStopTriggerCentre.x + across * kStopTriggerCentre.z;
                const Vec3 d = p - centre;
                best = std::min(best, std::max(std::abs(glm::dot(d, along)) - kStopTriggerSize.x / 2,
                                               std::abs(glm::dot(d, across)) - kStopTriggerSize.z / 2));
            }
        return best;
    }

    // May loop traffic drive through this lane point this way? Not against a bus
    // lane or a placed loop, and not across a bus lane by a stop.
    bool laneUsable(Vec3 here, float heading) const {
        if (oncoming(busLanes_, here, heading) || oncoming(loopLanes_, here, heading)) return false;
        return !(crossedByBusLane(here, heading) && stopTriggerDistance(here) < kCrossingStopClearance + kLaneCrossReach + kClearanceMargin);
    }

    // Cars turn round from the forward lane to the backward one (and back at the
    // loop's start) across a few metres of road: on a straight, not by a stop, not
    // in a junction nor where the bus waits for its light, not across another bus
    // lane and not where another loop turns round.
    bool turnRoundClear(Vec3 forward, Vec3 backward) const {
        if (groundDistance(forward, backward) > kLaneWidth + 0.01f) return false;  // on or just past a corner
        for (Vec3 p : {forward, backward}) {
            if (stopTriggerDistance(p) < kTurnRoundStopClearance + kClearanceMargin) return false;
            for (const Junction& j : city_.junctions)
                if (groundDistance(p, j.centre) < kTurnRoundJunctionClearance + kClearanceMargin) return false;
            for (const LightGroupSpec& g : city_.lightGroups)
                for (const RedLightBox& box : g.boxes)
                    if (groundDistance(p, box.center) < kTurnRoundRedBoxClearance + kClearanceMargin) return false;
            for (Vec3 t : turnRounds_)
                if (groundDistance(p, t) < kTurnRoundSpacing) return false;
        }
        const Vec3 across = backward - forward;
        const float width = std::max(glm::length(across), 1e-3f);
        return !anyNear(busLanes_, (forward + backward) * 0.5f, [&](const LanePoint& l) {
            const Vec3 d = l.position - forward;
            const float t = glm::dot(d, across) / width;
            const float off = std::abs(d.x * across.z - d.z * across.x) / width;
            return off < kLaneCrossReach && t > 0.5f && t < width + kLaneCrossReach;
        });
    }

    struct LoopLanes {
        std::vector<Vec3> forward, backward;
        std::vector<float> heading;  // of the forward lane, degrees
        std::vector<bool> usable;
    };

    // The chain's lane samples in driving order, each edge's first one left out
    // after the first edge (it repeats the previous edge's last).
    std::vector<LaneSample> chainSamples(const std::vector<int>& chain) const {
        std::vector<LaneSample> out;
        for (int id : chain) {
            const auto& samples = roads().edges()[size_t(id)].samples;
            out.insert(out.end(), samples.begin() + (out.empty() ? 0 : 1), samples.end());
        }
        return out;
    }

    // How far left of the bus lane the backward lane runs at each sample. Corners
    // are wider, and a long bus sweeps into the left lane there and for a while
    // after (its rear still cuts the corner): oncoming traffic keeps to the outer
    // edge of the road, easing out and back.
    static std::vector<float> backwardOffsets(const std::vector<LaneSample>& samples) {
        std::vector<float> target(samples.size(), kLaneWidth);
        float sinceCorner = kCornerExitReach;
        for (size_t i = 0; i < samples.size(); ++i) {
            sinceCorner = samples[i].curvature > 0 ? 0 : sinceCorner + (i > 0 ? groundDistance(toVec(samples[i].pose), toVec(samples[i - 1].pose)) : 0);
            const float widening = halfWidthOf(samples[i].curvature) - kCarriagewayWidth / 2;
            if (samples[i].curvature > 0) target[i] = kLaneWidth + widening + kOuterEdgeShift;
            else if (sinceCorner < kCornerExitReach) target[i] = kLaneWidth + kOuterEdgeShift;
        }
        // The widest offsets within the targets that change at most kWideningEase per metre.
        std::vector<float> out = target;
        for (size_t i = 1; i < out.size(); ++i)
            out[i] = std::min(out[i], out[i - 1] + kWideningEase * groundDistance(toVec(samples[i].pose), toVec(samples[i - 1].pose)));
        for (size_t i = out.size() - 1; i-- > 0;)
            out[i] = std::min(out[i], out[i + 1] + kWideningEase * groundDistance(toVec(samples[i].pose), toVec(samples[i + 1].pose)));
        return out;
    }

    LoopLanes laneWaypoints(const std::vector<int>& chain) const {
        const std::vector<LaneSample> samples = chainSamples(chain);
        const std::vector<float> offsets = backwardOffsets(samples);
        LoopLanes lanes;
        float sinceLast = kTrafficWaypointStep;
        bool blockedSinceLast = false;  // every lane sample is tested, not only those that become waypoints
        for (size_t i = 0; i < samples.size(); ++i) {
            const float heading = samples[i].pose.heading;
            const Vec3 here = toVec(samples[i].pose);
            const Vec3 back = here + groundLeft(heading) * offsets[i];
            blockedSinceLast = blockedSinceLast || !laneUsable(here, heading) || !laneUsable(back, heading + 180);
            sinceLast += i > 0 ? groundDistance(here, toVec(samples[i - 1].pose)) : 0;
            // A car heads straight for its next waypoint and turns its body late; on
            // corners a waypoint a few metres on keeps its sensor ray on the lane ahead.
            const float step = samples[i].curvature > 0 ? kCornerWaypointStep : kTrafficWaypointStep;
            const bool lastBeforeStep = i + 1 == samples.size() || sinceLast + groundDistance(here, toVec(samples[i + 1].pose)) > step;
            if (!lastBeforeStep && i > 0) continue;
            sinceLast = 0;
            lanes.forward.push_back(here);
            lanes.backward.push_back(back);
            lanes.heading.push_back(heading);
            lanes.usable.push_back(!blockedSinceLast);
            blockedSinceLast = false;
        }
        markSelfConflicts(lanes);
        return lanes;
    }

    // Where a route doubles back beside itself, the loop's own two lanes can run
    // against each other.
    static void markSelfConflicts(LoopLanes& lanes) {
        LaneCells own;
        for (size_t i = 0; i < lanes.forward.size(); ++i) {
            own[cellOf(lanes.forward[i])].push_back({lanes.forward[i], lanes.heading[i], 0});
            own[cellOf(lanes.backward[i])].push_back({lanes.backward[i], lanes.heading[i] + 180, 0});
        }
        for (size_t i = 0; i < lanes.forward.size(); ++i)
            if (oncoming(own, lanes.forward[i], lanes.heading[i]) || oncoming(own, lanes.backward[i], lanes.heading[i] + 180))
                lanes.usable[i] = false;
    }

    void addLoop(const std::vector<int>& chain, int route) {
        const LoopLanes lanes = laneWaypoints(chain);
        // One loop per usable stretch, its ends pulled in to where cars can turn round.
        size_t a = 0;
        const size_t n = lanes.forward.size();
        while (a < n) {
            while (a < n && !lanes.usable[a]) ++a;
            size_t b = a;
            while (b + 1 < n && lanes.usable[b + 1]) ++b;
            const size_t next = b + 1;
            while (a < b && !turnRoundClear(lanes.forward[a], lanes.backward[a])) ++a;
            while (b > a && !turnRoundClear(lanes.forward[b], lanes.backward[b])) --b;
            if (a < b) emitLoop(lanes, a, b, route);
            a = next;
        }
    }

    void emitLoop(const LoopLanes& lanes, size_t a, size_t b, int route) {
        float length = 0;
        for (size_t i = a + 1; i <= b; ++i) length += groundDistance(lanes.forward[i], lanes.forward[i - 1]);
        if (length < kMinLoopLength) return;
        TrafficLoop loop;
        loop.waypoints.assign(lanes.forward.begin() + long(a), lanes.forward.begin() + long(b) + 1);
        for (size_t i = b + 1; i-- > a;) loop.waypoints.push_back(lanes.backward[i]);
        forwardCounts_.push_back(b - a + 1);
        loop.group = groupFor({route});
        recordLoop(loop);
        for (size_t i : {a, b}) {
            turnRounds_.push_back(lanes.forward[i]);
            turnRounds_.push_back(lanes.backward[i]);
        }
        city_.trafficLoops.push_back(std::move(loop));
    }

    // How far a car on loop `m` has driven along its backward lane, from the loop's
    // far turn-round, when it passes `p`; none when `p` is not on that lane.
    float backwardAlong(size_t m, Vec3 p) const {
        const auto& w = city_.trafficLoops[m].waypoints;
        float walked = 0;
        for (size_t i = forwardCounts_[m] + 1; i < w.size(); ++i) {
            walked += groundDistance(w[i], w[i - 1]);
            if (groundDistance(w[i], p) < kOnLaneReach) return walked;
        }
        return 1e9f;
    }

    // Spawners stand on backward lanes only, where two rules hold:
    // - A placed car keeps the heading it had when it left the road, so it may
    //   face the traffic behind it: it and the car behind then hold each other
    //   nose to nose for good, and a queue grows behind them. Spawners stand so far
    //   from every turn-round that feeds them that the whole car pool queued there
    //   would not reach back to a bus lane.
    // - A car's sensor looks straight ahead only, so a car following the bus into a
    //   corner runs into its tail. Spawners stand so far before the loop's start
    //   that a car placed while the bus is within spawning reach meets the bus, if
    //   at all, too far from the start to get there before it is out of the bus's
    //   reach and back in the pool: no car joins the bus lane behind the bus.
    void placeSpawners() {
        for (size_t l = 0; l < city_.trafficLoops.size(); ++l) {
            TrafficLoop& loop = city_.trafficLoops[l];
            float length = 0;  // of the backward lane
            for (size_t i = forwardCounts_[l] + 1; i < loop.waypoints.size(); ++i) length += groundDistance(loop.waypoints[i], loop.waypoints[i - 1]);
            float walked = 0, sinceSpawner = kSpawnerSpacing;
            for (size_t i = forwardCounts_[l] + 1; i < loop.waypoints.size(); ++i) {
                const float step = groundDistance(loop.waypoints[i], loop.waypoints[i - 1]);
                walked += step;
                sinceSpawner += step;
                if (walked < kQueueReach || length - walked < kChaseReach || sinceSpawner < kSpawnerSpacing ||
                    fedFromNear(l, loop.waypoints[i]) || groundDistance(loop.waypoints[i], loop.waypoints.front()) < kChaseReach)
                    continue;
                loop.spawners.push_back(int(i));
                sinceSpawner = 0;
            }
        }
        // A loop too short for both rules still gets cars where they join the bus
        // lane, from the side (they may follow a bus there).
        for (TrafficLoop& loop : city_.trafficLoops)
            if (loop.spawners.empty()) loop.spawners.push_back(0);
    }

    // Does a trip of this route switch on the loops of this group?
    bool switchesOn(size_t route, int group) const {
        return group < 0 || (route < groups_.size() && std::find(groups_[route].begin(), groups_[route].end(), group) != groups_[route].end());
    }

    // Do some trips switch on both groups' loops?
    bool together(int a, int b) const {
        if (a < 0 || b < 0) return true;
        for (size_t r = 0; r < groups_.size(); ++r)
            if (switchesOn(r, a) && switchesOn(r, b)) return true;
        return false;
    }

    bool fedFromNear(size_t l, Vec3 p) const {
        for (size_t m = 0; m < city_.trafficLoops.size(); ++m)
            if (m != l && together(city_.trafficLoops[l].group, city_.trafficLoops[m].group) && backwardAlong(m, p) < kQueueReach)
                return true;
        return false;
    }

    void recordLoop(const TrafficLoop& loop) {
        const auto& w = loop.waypoints;
        for (size_t i = 0; i < w.size(); ++i) {
            const Vec3 a = w[i], b = w[(i + 1) % w.size()];
            const float length = groundDistance(a, b);
            if (length < 0.05f) continue;
            const float heading = headingOf(b - a);
            for (float along = 0; along < length; along += kTrafficPointStep) {
                const Vec3 p = a + (b - a) * (along / length);
                const LanePoint point{p, heading, 0};
                loopLanes_[cellOf(p)].push_back(point);
                loopLanesByGroup_[loop.group][cellOf(p)].push_back(point);
            }
        }
    }

    // Every route gets its own loop along its whole lane, so that loops turn round
    // at the routes' ends rather than in the middle of another bus's way; shared
    // corridors carry the loops of every route that drives them, the same way.
    // A loop only has to keep clear of the buses of the routes whose trips switch it
    // on (one bus drives a trip).
    void placeTraffic() {
        for (size_t r = 0; r < roads().routeCount(); ++r) {
            const int group = groupFor({int(r)});
            busLanes_.clear();
            for (size_t other = 0; other < roads().routeCount(); ++other)
                if (switchesOn(other, group))
                    for (const LanePoint& p : roads().routePath(int(other))) busLanes_[cellOf(p.position)].push_back(p);
            loopLanes_.clear();
            for (const auto& [other, cells] : loopLanesByGroup_)
                if (together(group, other))
                    for (const auto& [cell, points] : cells) loopLanes_[cell].insert(loopLanes_[cell].end(), points.begin(), points.end());
            addLoop(roads().routeEdges(int(r)), int(r));
        }
        placeSpawners();
    }

    CityLayout& city_;
    std::span<const RouteInput> routes_;
    std::span<const std::vector<int>> groups_;
    Random random_;
    PointGrid markers_, lampGrid_;
    RectGrid occupied_;
    std::vector<KerbPiece> bays_;
    std::vector<GroundPose> bayPoses_;
    LaneCells busLanes_;  // of the routes that switch on the loop being placed
    LaneCells loopLanes_;  // of the loops placed so far that can be on with it
    std::map<int, LaneCells> loopLanesByGroup_;
    std::vector<Vec3> turnRounds_;      // both ends of every placed loop's turn-rounds
    std::vector<size_t> forwardCounts_;  // waypoints on each loop's forward lane
};

}  // namespace

bool segmentsCross(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float& t, float& u) {
    const float rx = b.x - a.x, rz = b.z - a.z, sx = d.x - c.x, sz = d.z - c.z;
    const float den = rx * sz - rz * sx;
    if (std::abs(den) < 1e-6f) return false;
    t = ((c.x - a.x) * sz - (c.z - a.z) * sx) / den;
    u = ((c.x - a.x) * rz - (c.z - a.z) * rx) / den;
    return t >= 0 && t < 1 && u >= 0 && u < 1;
}

CityLayout generateCity(std::span<const RouteInput> routes, std::span<const std::vector<int>> routeGroups) {
    CityLayout city;
    Generator(city, routes, routeGroups).run();
    return city;
}

const CityLayout& cityLayout() {
    static const CityLayout city = [] {
        const std::vector<RouteInput> routes = cityRouteInputs();
        std::vector<std::vector<int>> groups;
        for (const RouteData& r : routeCatalogue()) groups.emplace_back(r.groups.begin(), r.groups.end());
        return generateCity(routes, groups);
    }();
    return city;
}

}  // namespace cb
