// City generation (see city_layout.h): everything follows the roads, placed by
// walking each road edge in order and keeping what clears the roads, the stops
// and what was placed before.
#include "world/city_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/random.h"
#include "trip/route_data.h"
#include "world/city_routes.h"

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
constexpr float kSpawnerSpacing = 150;      // metres between spawners along a loop
constexpr float kMinLoopLength = 150;       // metres of lane: shorter stretches get no loop
constexpr float kMaxLoopLength = 2000;      // metres of lane per loop
constexpr float kHeadOnReach = 3;           // metres: oncoming traffic this close to a bus lane meets it
constexpr int kGroupCount = 10;

Vec3 toVec(GroundPose p) { return {p.x, 0, p.z}; }
float planar(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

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
                        if (planar(p, q) < r) return true;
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
        const float step = planar(a, b);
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
            best = std::min(best, planar(p, b.a + d * t));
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
        if (open && straight && planar(run.a, b) < 40) {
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
                along += planar(p.a, p.b);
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
                            Vec3 hit;
                            float tp = 0, tq = 0;
                            if (!intersect(p.a, p.b, q.a, q.b, hit, tp, tq)) continue;
                            if (!found.insert({p.edge, q.edge}).second) continue;
                            out.push_back({hit, {p.edge, q.edge}, {p.along + tp * planar(p.a, p.b), q.along + tq * planar(q.a, q.b)}});
                        }
                }
        return out;
    }

    bool connected(int a, int b) const {
        const RoadEdge& x = roads().edges()[size_t(a)];
        const RoadEdge& y = roads().edges()[size_t(b)];
        return x.from == y.from || x.from == y.to || x.to == y.from || x.to == y.to;
    }

    static bool intersect(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3& hit, float& t, float& u) {
        const float rx = b.x - a.x, rz = b.z - a.z, sx = d.x - c.x, sz = d.z - c.z;
        const float den = rx * sz - rz * sx;
        if (std::abs(den) < 1e-6f) return false;
        t = ((c.x - a.x) * sz - (c.z - a.z) * sx) / den;
        u = ((c.x - a.x) * rz - (c.z - a.z) * rx) / den;
        if (t < 0 || t >= 1 || u < 0 || u >= 1) return false;
        hit = a + (b - a) * t;
        return true;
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

    void placeJunctions() {
        const std::vector<Crossing> crossings = findCrossings();
        std::vector<int> cluster(crossings.size(), -1);
        std::vector<std::vector<size_t>> members;
        for (size_t i = 0; i < crossings.size(); ++i) {
            if (cluster[i] >= 0) continue;
            cluster[i] = int(members.size());
            members.push_back({i});
            for (size_t k = i + 1; k < crossings.size(); ++k)
                if (cluster[k] < 0 && planar(crossings[i].point, crossings[k].point) < kJunctionMerge) {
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

    // Does traffic heading this way at this point meet a bus lane head-on? The
    // left lane of one carriageway can lie on another route's kerb lane where
    // roads converge; cars and buses would stand nose to nose there for ever.
    bool againstBusLane(Vec3 p, float heading) const {
        const int cx = int(std::floor(p.x / kCell)), cz = int(std::floor(p.z / kCell));
        for (int x = cx - 1; x <= cx + 1; ++x)
            for (int z = cz - 1; z <= cz + 1; ++z)
                if (auto it = busLanes_.find({x, z}); it != busLanes_.end())
                    for (const LanePoint& l : it->second)
                        if (planar(l.position, p) < kHeadOnReach && std::abs(headingDelta(l.heading, heading)) > 120) return true;
        return false;
    }

    void addLoop(const std::vector<int>& chain) {
        std::vector<Vec3> forward, backward;
        std::vector<bool> blocked;
        float length = 0;
        for (int id : chain) length += roads().edges()[size_t(id)].length;
        if (length < kMinLoopLength) return;
        std::set<int> users;
        for (size_t r = 0; r < roads().routeCount(); ++r)
            for (int id : roads().routeEdges(int(r)))
                if (std::find(chain.begin(), chain.end(), id) != chain.end()) users.insert(int(r));
        float sinceLast = kTrafficWaypointStep;
        bool blockedSinceLast = false;  // every lane sample is tested, not only those that become waypoints
        for (int id : chain) {
            const auto& samples = roads().edges()[size_t(id)].samples;
            for (size_t i = forward.empty() ? 0 : 1; i < samples.size(); ++i) {
                const Vec3 here = toVec(samples[i].pose);
                const Vec3 back = here + groundLeft(samples[i].pose.heading) * kLaneWidth;
                blockedSinceLast = blockedSinceLast || againstBusLane(back, samples[i].pose.heading + 180) ||
                                   againstBusLane(here, samples[i].pose.heading);
                sinceLast += i > 0 ? planar(here, toVec(samples[i - 1].pose)) : 0;
                const bool last = id == chain.back() && i + 1 == samples.size();
                if (sinceLast < kTrafficWaypointStep && samples[i].curvature == 0 && !last) continue;
                sinceLast = 0;
                forward.push_back(here);
                backward.push_back(back);
                blocked.push_back(blockedSinceLast);
                blockedSinceLast = false;
            }
        }
        // One loop per stretch where neither way meets a bus lane head-on (another
        // route's lane can run the other way over a shallow crossing).
        size_t a = 0;
        while (a < forward.size()) {
            while (a < forward.size() && blocked[a]) ++a;
            size_t b = a;
            while (b + 1 < forward.size() && !blocked[b + 1]) ++b;
            if (a < forward.size()) emitLoop(forward, backward, a, b, users);
            a = b + 1;
        }
    }

    void emitLoop(const std::vector<Vec3>& forward, const std::vector<Vec3>& backward, size_t a, size_t b, const std::set<int>& users) {
        float length = 0;
        for (size_t i = a + 1; i <= b; ++i) length += planar(forward[i], forward[i - 1]);
        if (length < kMinLoopLength) return;
        TrafficLoop loop;
        loop.waypoints.assign(forward.begin() + long(a), forward.begin() + long(b) + 1);
        for (size_t i = b + 1; i-- > a;) loop.waypoints.push_back(backward[i]);
        float walked = kSpawnerSpacing / 2;
        for (size_t i = 1; i < loop.waypoints.size(); ++i) {
            walked += planar(loop.waypoints[i], loop.waypoints[i - 1]);
            if (walked >= kSpawnerSpacing) {
                loop.spawners.push_back(int(i));
                walked = 0;
            }
        }
        loop.group = groupFor(users);
        city_.trafficLoops.push_back(std::move(loop));
    }

    // Each stretch of lane gets one loop, in the first route that drives it.
    void placeTraffic() {
        for (size_t r = 0; r < roads().routeCount(); ++r)
            for (const LanePoint& p : roads().routePath(int(r)))
                busLanes_[{int(std::floor(p.position.x / kCell)), int(std::floor(p.position.z / kCell))}].push_back(p);
        std::vector<bool> claimed(roads().edges().size(), false);
        for (size_t r = 0; r < roads().routeCount(); ++r) {
            std::vector<int> chain;
            float length = 0;
            for (int id : roads().routeEdges(int(r))) {
                if (claimed[size_t(id)] || length > kMaxLoopLength) {
                    addLoop(chain);
                    chain.clear();
                    length = 0;
                }
                if (claimed[size_t(id)]) continue;
                claimed[size_t(id)] = true;
                chain.push_back(id);
                length += roads().edges()[size_t(id)].length;
            }
            addLoop(chain);
        }
    }

    CityLayout& city_;
    std::span<const RouteInput> routes_;
    std::span<const std::vector<int>> groups_;
    Random random_;
    PointGrid markers_, lampGrid_;
    RectGrid occupied_;
    std::vector<KerbPiece> bays_;
    std::vector<GroundPose> bayPoses_;
    std::map<std::pair<int, int>, std::vector<LanePoint>> busLanes_;
};

}  // namespace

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
