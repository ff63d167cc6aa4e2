/*
 * Fills a city layout with roadside scenery and later thins it out around the traffic spawners.
 * The placer first records the stop markers and the ground the buses sweep, then sets shelters,
 * kerbs, buildings and last lamps and trees, so later items give way to earlier ones. One random
 * stream runs through buildings, lamps and trees, and an added or dropped draw changes whatever
 * comes after it. The sightline step needs the finished traffic loops and only removes items.
 */
#include "world/city_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "platform/core/random.h"
#include "world/body_sweep.h"
#include "world/traffic_builder.h"

namespace cb {

namespace {

constexpr uint64_t kCitySeed = 0x5eed2026c17b05ull;
constexpr float kCell = 50;                 // metres: placement grids
constexpr float kBuildingGap = 1.5f;        // metres between neighbouring buildings
constexpr float kSightlineMargin = 0.25f;  // metres kept beyond a spawned car's sensor reach
constexpr float kBuildingSetback = 2.0f;    // metres between the pavement and a facade, out of a traffic car's sensor reach
constexpr float kMarkerKeepOut = 6;         // metres around a stop marker kept free of trees and lamps
constexpr float kLampSpacing = 36;          // metres along a road side
constexpr float kTreeSpacing = 17;          // metres

float halfWidthAt(const LaneSample& s) { return halfWidthOf(s.curvature); }

// A point grid for keep-out tests.
class PointGrid {
public:
    void add(Vec3 p) { cells_[key(p)].push_back(p); }
    // Looks only at the 3 by 3 block of cells around p, so r must not exceed kCell (50 m). Points
    // at x = 49 and x = 51 lie in cells 0 and 1 and still find each other.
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
    // Rounds down rather than truncating, so x = -10 goes to cell -1 and not into cell 0 with x =
    // 10. anyWithin has to round the same way or it searches the wrong cells.
    static std::pair<int, int> key(Vec3 p) { return {int(std::floor(p.x / kCell)), int(std::floor(p.z / kCell))}; }
    std::map<std::pair<int, int>, std::vector<Vec3>> cells_;
};

// Both sides of a road measure their half-width from this axis point, not from the lane, which
// lies off to one side.
Vec3 axisPoint(const EdgePoint& p) { return p.lane + groundLeft(p.heading) * kAxisOffset; }

class SceneryPlacer {
public:
    SceneryPlacer(CityLayout& city, const StopBays& bays) : city_(city), bays_(bays), random_(kCitySeed) {}

    void run(std::span<const RouteInput> routes) {
        for (const RouteInput& r : routes)
            for (const RouteStopInput& s : r.stops)
                if (!s.finish) markers_.add({s.x, 0, s.z});
        // Has to run before shelters, lamps and trees: against an empty swept_ grid their tests
        // would let them stand in a bus's way.
        sweepBuses();
        placeShelters();
        for (const RoadEdge& e : city_.roads.edges()) placeKerbs(e);
        for (const RoadEdge& e : city_.roads.edges()) placeBuildings(e);
        for (const RoadEdge& e : city_.roads.edges()) placeLampsAndTrees(e);
    }

private:
    const RoadGraph& roads() const { return city_.roads; }

    // The ground every bus of the garage sweeps on the routes' lanes: no furniture
    // stands there.
    void sweepBuses() {
        for (size_t r = 0; r < roads().routeCount(); ++r)
            eachBodyRect(roads().routePath(int(r)), kDriverLineMargin, [&](const GroundRect& body, Vec3) { swept_.add(body, true); });
    }

    void placeShelters() {
        for (const GroundPose& lane : bays_.lanes) {
            const Vec3 right = -groundLeft(lane.heading);
            const Vec3 kerb = toVec(lane) + right * (kLaneWidth / 2);
            const Vec3 at = kerb + right * (kKerbWidth + 3.3f) + groundDirection(lane.heading) * 4.0f;
            const GroundRect footprint{at, kShelterSize.x / 2, kShelterSize.z / 2, lane.heading - 90};
            // A stop whose shelter fails here goes without one; no other spot is tried.
            if (roads().clearance(at, 10) < 2.5f || swept_.overlapsAny(footprint)) continue;
            city_.shelters.push_back({at, lane.heading - 90});
            occupied_.add({at, 2.2f, 1.0f, lane.heading - 90}, true);
        }
    }

    // Kerb and pavement pieces on both sides of every sample step, kept where they
    // lie clear of every other carriageway.
    void placeKerbs(const RoadEdge& e) {
        // Side 1 is left of the lane's heading, -1 right. Kerb and pavement keep separate runs
        // because one may be cut where the other is still clear.
        for (int side : {-1, 1}) {
            KerbPiece kerbRun{}, paveRun{};
            bool kerbOpen = false, paveOpen = false;
            for (size_t i = 1; i < e.samples.size(); ++i) {
                const LaneSample& s0 = e.samples[i - 1];
                const LaneSample& s1 = e.samples[i];
                // Both ends use the half-width of s1, so a piece keeps one distance from the axis
                // even where the width changes between two samples.
                auto edgePoint = [&](const LaneSample& s, float beyond) {
                    const Vec3 left = groundLeft(s.pose.heading);
                    return toVec(s.pose) + left * kAxisOffset + left * (float(side) * (halfWidthAt(s1) + beyond));
                };
                const Vec3 k0 = edgePoint(s0, kKerbWidth / 2), k1 = edgePoint(s1, kKerbWidth / 2);
                // The midpoint is tested as well, since another road can cut through between two
                // clear ends.
                const bool kerbClear = roads().clearance(k0, 2) > 0.1f && roads().clearance(k1, 2) > 0.1f &&
                                       roads().clearance((k0 + k1) * 0.5f, 2) > 0.1f;
                extendRun(city_.kerbs, kerbRun, kerbOpen, kerbClear, k0, k1, s1.curvature == 0);
                const float mid = kKerbWidth + kPavementWidth / 2;
                const Vec3 p0 = edgePoint(s0, mid), p1 = edgePoint(s1, mid);
                const bool paveClear = roads().clearance(p0, 4) > kPavementWidth / 2 && roads().clearance(p1, 4) > kPavementWidth / 2;
                extendRun(city_.pavements, paveRun, paveOpen, paveClear, p0, p1, s1.curvature == 0);
            }
            // extendRun stores a run only when a later piece breaks it, so the last run of each
            // side is still pending here.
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
        // On curves each step becomes its own piece; on straights a run stops growing before it
        // reaches 40 m.
        if (open && straight && groundDistance(run.a, b) < 40) {
            const Vec3 d0 = glm::normalize(run.b - run.a), d1 = b - run.b;
            // The dot product allows a bend of about 0.57 degrees. The length test comes first
            // because a step of almost no length has no direction to normalise.
            if (glm::length(d1) < 1e-4f || glm::dot(d0, glm::normalize(d1)) > 0.99995f) {
                run.b = b;
                return;
            }
        }
        if (open) out.push_back(run);
        run = {a, b};
        open = true;
    }

    // Errs towards false: the test circles reach past the footprint, so a plot that barely fits
    // may be refused, but an accepted one keeps the gap all round.
    bool clearOfRoads(const GroundRect& r, float gap) const {
        // Clear as a whole circle: done. Otherwise sub-squares of at most 4 m keep the
        // circle test close to the real footprint.
        if (roads().clearance(r.centre, gap + 40) >= gap + std::hypot(r.halfX, r.halfZ)) return true;
        // A plot 10 m deep and 12 m wide has halves 5 and 6, giving 3 by 3 parts with halves 1.67
        // and 2. Their centres across the depth lie at -3.33, 0 and 3.33, each tested with a
        // circle of radius 2.6.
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
                // A plot's size, height and colour are drawn before it is tested, so a refused
                // plot uses up as many random numbers as an accepted one and later plots keep
                // their values.
                const float width = random_.range(12.0f, 32.0f), depth = random_.range(10.0f, 26.0f);
                const bool tower = random_.range(0, 10) == 0;
                const float height = tower ? random_.range(30.0f, 60.0f) : random_.range(6.0f, 24.0f);
                const int colour = random_.range(0, kBuildingPalette);
                // Half the depth is added because the rectangle is placed by its centre; the
                // facade thus stands at the same setback whether the building is shallow or deep.
                const float setback = p.halfWidth + kKerbWidth + kPavementWidth + kBuildingSetback + depth / 2;
                const Vec3 out = groundLeft(p.heading) * float(side);
                const GroundRect rect{axisPoint(p) + out * setback, depth / 2, width / 2, p.heading};
                // Each building carries half the gap on every side, so two padded neighbours that
                // just touch stand the full 1.5 m apart.
                const GroundRect padded{rect.centre, rect.halfX + kBuildingGap / 2, rect.halfZ + kBuildingGap / 2, rect.heading};
                if (clearOfRoads(rect, kKerbWidth + kPavementWidth) && !occupied_.overlapsAny(padded)) {
                    occupied_.add(padded, true);
                    city_.buildings.push_back({rect.centre, {depth, height, width}, p.heading, colour});
                }
                // The step counts from centre to centre using only this width, so the next plot
                // may overlap: after one 12 m wide, a 32 m one centred 14 m on starts 8 m before
                // this one ends. The occupied_ test then drops it.
                along += width + random_.range(2.0f, 10.0f);
            }
        }
    }

    void placeLampsAndTrees(const RoadEdge& e) {
        for (int side : {-1, 1}) {
            // The right side starts half a spacing later, so lamps alternate: left at 0, 36, 72
            // and right at 18, 54, 90.
            for (float along = side > 0 ? 0 : kLampSpacing / 2; along < e.length; along += kLampSpacing) {
                const EdgePoint p = pointAlong(e, along);
                const Vec3 at = axisPoint(p) + groundLeft(p.heading) * (float(side) * (p.halfWidth + kKerbWidth + 0.5f));
                const float heading = p.heading + float(side) * 90;
                // On a straight edge the spacing alone keeps lamps over 14 m apart; that test
                // matters where edges meet or roads run close together.
                if (roads().clearance(at, 4) < 0.6f || markers_.anyWithin(at, kMarkerKeepOut) || lampGrid_.anyWithin(at, 14) ||
                    occupied_.overlapsAny({at, 0.3f, 0.3f, 0}) || swept_.overlapsAny({at, kLampPoleSize.x / 2, kLampPoleSize.z / 2, heading}))
                    continue;
                lampGrid_.add(at);
                // Drawn only for a lamp that is placed, so one lamp more or less shifts the random
                // values of all later lamps and trees.
                city_.lamps.push_back({at, heading, random_.range(0, 2)});
            }
            for (float along = random_.range(0.0f, kTreeSpacing); along < e.length; along += kTreeSpacing) {
                if (random_.range(0, 10) < 4) continue;
                const EdgePoint p = pointAlong(e, along);
                const Vec3 at = axisPoint(p) + groundLeft(p.heading) * (float(side) * (p.halfWidth + kKerbWidth + 2.8f));
                // The height is drawn only once the tree is accepted, so the crown is measured
                // here on a tree of height 0.
                const Vec3 crown = Tree{at, 0}.crownSize();
                if (roads().clearance(at, 4) < 2.0f || markers_.anyWithin(at, kMarkerKeepOut) || lampGrid_.anyWithin(at, 4) ||
                    occupied_.overlapsAny({at, 1.2f, 1.2f, 0}) || swept_.overlapsAny({at, crown.x / 2, crown.z / 2, Tree::kCrownHeading}))
                    continue;
                city_.trees.push_back({at, random_.range(4.0f, 8.0f)});
            }
        }
    }

    CityLayout& city_;
    const StopBays& bays_;
    Random random_;
    PointGrid markers_, lampGrid_;
    // occupied_ holds shelters and padded buildings, swept_ the ground under passing buses.
    // Buildings test only the first, lamps and trees both.
    RectGrid<bool> occupied_{kCell}, swept_{kCell};
};

}  // namespace

// Returns 1e9 when there are no bays, so a test for being far enough from a bay passes.
float StopBays::distanceTo(Vec3 p) const {
    float best = 1e9f;
    for (const KerbPiece& b : stretches) {
        const Vec3 d = b.b - b.a;
        // Clamping keeps the nearest point on the stretch: for one from x = 0 to 20 and a point at
        // x = 25, t is 1.25 and becomes 1, the far end. The floor of 1e-6 avoids dividing by zero
        // on a stretch without length.
        const float t = std::clamp(glm::dot(p - b.a, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, groundDistance(p, b.a + d * t));
    }
    return best;
}

StopBays stopBaysOf(const RoadGraph& roads) {
    StopBays bays;
    std::set<std::pair<int, int>> seen;
    for (size_t r = 0; r < roads.routeCount(); ++r)
        for (const StopPlacement& s : roads.routeStops(int(r))) {
            // Lane points are matched on a quarter-metre grid: x = 10.0 and 10.1 both round to 40
            // and share a bay, while 10.2 rounds to 41 and gets its own. Heading is not compared.
            if (s.finish || !seen.insert({int(std::lround(s.lane.x * 4)), int(std::lround(s.lane.z * 4))}).second) continue;
            bays.stretches.push_back({toVec(advancePose(s.lane, -kBayBefore)), toVec(advancePose(s.lane, kBayAfter))});
            bays.lanes.push_back(s.lane);
        }
    return bays;
}

// Appends to the layout's lists without emptying them, so a second call on the same city would
// double the scenery.
void placeScenery(CityLayout& city, std::span<const RouteInput> routes, const StopBays& bays) {
    SceneryPlacer(city, bays).run(routes);
}

// A car comes out of the pool with its old heading and, if it went in held, its
// hold: furniture its sensor sees from a spawner, whichever way it faces, would
// hold it there for good. Furniture gives way: a spawner is where traffic starts.
void clearSpawnerSightlines(CityLayout& city) {
    const float reach = trafficSensorReach() + kSightlineMargin;
    std::vector<GroundRect> sights;  // squares round the spawners, a little larger than the sensor's circle
    for (const TrafficLoop& loop : city.trafficLoops)
        for (int index : loop.spawners) sights.push_back({loop.waypoints[size_t(index)], reach, reach, 0});
    const auto seen = [&](const GroundRect& r) {
        return std::any_of(sights.begin(), sights.end(), [&](const GroundRect& s) {
            // The distance test cheaply skips far pairs and cannot lose a real overlap: a square's
            // corner lies 1.41 times reach from its centre, within the factor of 2.
            return groundDistance(s.centre, r.centre) < 2 * (reach + r.halfX + r.halfZ) && overlaps(s, r);
        });
    };
    // Buildings stay untouched, because the loop placer already passes over waypoints with a
    // facade in sensor reach.
    std::erase_if(city.lamps, [&](const StreetLamp& l) {
        return seen({l.position, kLampPoleSize.x / 2, kLampPoleSize.z / 2, l.heading});
    });
    std::erase_if(city.trees, [&](const Tree& t) {
        return seen({t.position, t.crownSize().x / 2, t.crownSize().z / 2, Tree::kCrownHeading});
    });
    std::erase_if(city.shelters, [&](const Shelter& s) {
        return seen({s.position, kShelterSize.x / 2, kShelterSize.z / 2, s.heading});
    });
}

}  // namespace cb
