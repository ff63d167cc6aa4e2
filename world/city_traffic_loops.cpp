#include "world/city_traffic_loops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "traffic/arac_hareket.h"
#include "world/backward_lane_offsets.h"
#include "world/body_sweep.h"
#include "world/spawner_sites.h"
#include "world/traffic_builder.h"
#include "world/trip_templates.h"

namespace cb {

namespace {

constexpr float kLaneCell = 50;             // metres: lane-point grid cells, wider than any reach looked for
constexpr float kTrafficWaypointStep = 10;  // metres between waypoints on straights
constexpr float kCornerWaypointStep = 7;    // metres between waypoints on corners
constexpr float kSpawnerSpacing = 105;      // metres between spawners along a loop
constexpr float kMinLoopLength = 150;       // metres of lane: shorter stretches get no loop
constexpr float kLaneCrossReach = 2.5f;     // metres: a bus lane point this close to a loop lane crosses it
constexpr float kTurnRoundSpacing = 40;     // metres between the turn-rounds of different loops
constexpr float kTrafficPointStep = 0.5f;   // metres between the recorded points of placed loop lanes
constexpr float kClearanceMargin = 0.25f;   // metres kept beyond the checked clearances
constexpr float kQueueReach = 300;          // metres: the whole car pool queued nose to tail
// Metres: a traffic car's reach back to the pool and a spawner's reach, with a margin.
constexpr float kChaseReach = AracHareket::kReturnDistance + kTrafficMaximumUzaklik + 40;
constexpr float kOnLaneReach = 3;           // metres: a waypoint this close to a point puts it on that loop's lane
constexpr float kLeadInSampleStep = 2.5f;  // metres between the samples of a station road's lane
constexpr float kFrontMargin = 10;          // metres beyond a car's reach back to the pool
constexpr float kBusTopSpeed = 20;          // m/s: faster than any bus on these roads
constexpr float kSideLoopReach = 500;       // metres around a place a loop on another route's road may reach
constexpr float kWindowMargin = 5;         // metres inside the spawn window a place is counted in
constexpr float kStationTurnRound = 40;     // metres behind a waiting bus a loop on its station road alone turns round
constexpr int kGroupCount = 10;

class LoopPlacer {
public:
    LoopPlacer(CityLayout& city, std::span<const RouteInput> routes, std::span<const std::vector<int>> groups)
        : city_(city), routes_(routes), groups_(groups) {
        for (size_t r = 0; r < roads().routeCount(); ++r) paths_.push_back(roads().routePath(int(r)));
    }

    // Every route gets its own loop along its whole lane, so that loops turn round
    // at the routes' ends rather than in the middle of another bus's way; shared
    // corridors carry the loops of every route that drives them, the same way.
    // A loop only has to keep clear of the buses of the routes whose trips switch it
    // on (one bus drives a trip).
    void run() {
        for (size_t r = 0; r < roads().routeCount(); ++r) {
            const int group = groupFor({int(r)});
            gatherLanes(group);
            addLoop(roads().routeEdges(int(r)), group, roads().leadIn(int(r)) > kLeadIn ? roads().leadIn(int(r)) : 0);
        }
        placeSpawners();
        placeSideLoops();
        placeStreetLoops();
    }

private:
    const RoadGraph& roads() const { return city_.roads; }

    // The bus lanes of the routes that switch on `group`, and the lanes of the
    // loops placed so far that can be on with it (the loops placed for the group
    // gathered last are in already).
    void gatherLanes(int group) {
        if (group == gathered_) return;
        gathered_ = group;
        busLanes_.clear();
        for (size_t other = 0; other < roads().routeCount(); ++other)
            if (switchesOn(other, group))
                for (const LanePoint& p : paths_[other]) busLanes_[cellOf(p.position)].push_back(p);
        loopLanes_.clear();
        for (const auto& [other, cells] : loopLanesByGroup_)
            if (together(group, other))
                for (const auto& [cell, points] : cells) loopLanes_[cell].insert(loopLanes_[cell].end(), points.begin(), points.end());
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
    static std::pair<int, int> cellOf(Vec3 p) { return {int(std::floor(p.x / kLaneCell)), int(std::floor(p.z / kLaneCell))}; }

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

    // Is a lane this close running the same way (or on the same carriageway)? A
    // side loop's cars never share a lane with a bus or with another loop's cars.
    static bool alongside(const LaneCells& cells, Vec3 p, float heading) {
        return anyNear(cells, p, [&](const LanePoint& l) {
            const float angle = std::abs(headingDelta(l.heading, heading));
            return groundDistance(l.position, p) < kOncomingClearance + kClearanceMargin && (angle < 25 || angle > 155);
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
        if (placingSide_ && (alongside(busLanes_, here, heading) || alongside(loopLanes_, here, heading))) return false;
        return !(crossedByBusLane(here, heading) && stopTriggerDistance(here) < kCrossingStopClearance + kLaneCrossReach + kClearanceMargin);
    }

    // Cars turn round from the forward lane to the backward one (and back at the
    // loop's start) across a few metres of road: on a straight, not by a stop or a
    // route's start, not in a junction nor where the bus waits for its light, not
    // across another bus lane and not where another loop turns round (for a side
    // loop, one that can be on with it: loops never on together cannot meet).
    bool turnRoundClear(Vec3 forward, Vec3 backward, int group) const {
        if (groundDistance(forward, backward) > kLaneWidth + 0.01f) return false;  // on or just past a corner
        for (Vec3 p : {forward, backward}) {
            if (stopTriggerDistance(p) < kTurnRoundStopClearance + kClearanceMargin) return false;
            // A bus waits on its start as at a stop.
            for (const RouteInput& r : routes_)
                if (groundDistance(p, toVec(r.start)) < kTurnRoundStopClearance + kClearanceMargin) return false;
            for (const Junction& j : city_.junctions)
                if (groundDistance(p, j.centre) < kTurnRoundJunctionClearance + kClearanceMargin) return false;
            for (const LightGroupLayout& g : city_.lightGroups)
                for (const RedLightBox& box : g.boxes)
                    if (groundDistance(p, box.center) < kTurnRoundRedBoxClearance + kClearanceMargin) return false;
            // Loops on side streets share their road with no other loop.
            for (const auto& [t, other] : turnRounds_)
                if (!placingStreets_ && (!placingSide_ || together(group, other)) && groundDistance(p, t) < kTurnRoundSpacing) return false;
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
        size_t onStationRoad = 0;  // the first waypoints, behind the chain's start
        Vec3 start{};              // the chain's first lane point, where a bus waits
    };

    // The chain's lane samples in driving order, after `leadIn` metres of
    // straight road behind its first one; each edge's first sample is left out
    // after the first edge (it repeats the previous edge's last).
    std::vector<LaneSample> chainSamples(const std::vector<int>& chain, float leadIn) const {
        std::vector<LaneSample> out;
        if (chain.empty()) return out;
        const GroundPose start = roads().edges()[size_t(chain.front())].samples.front().pose;
        for (float back = leadIn; back > 0; back -= kLeadInSampleStep) out.push_back({advancePose(start, -back), 0});
        bool first = true;
        for (int id : chain) {
            const auto& samples = roads().edges()[size_t(id)].samples;
            out.insert(out.end(), samples.begin() + (first ? 0 : 1), samples.end());
            first = false;
        }
        return out;
    }

    LoopLanes laneWaypoints(const std::vector<int>& chain, float leadIn) const {
        const std::vector<LaneSample> samples = chainSamples(chain, leadIn);
        const size_t stationSamples = size_t(std::ceil(leadIn / kLeadInSampleStep));
        const std::vector<float> offsets = backwardLaneOffsets(samples);
        LoopLanes lanes;
        if (stationSamples < samples.size()) lanes.start = toVec(samples[stationSamples].pose);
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
            if (i < stationSamples) lanes.onStationRoad = lanes.forward.size();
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

    // A loop along the chain's lane, and along `leadIn` metres of station road
    // behind it.
    void addLoop(const std::vector<int>& chain, int group, float leadIn = 0) {
        const LoopLanes lanes = laneWaypoints(chain, leadIn);
        // One loop per usable stretch, its ends pulled in to where cars can turn round.
        size_t a = 0;
        const size_t n = lanes.forward.size();
        while (a < n) {
            while (a < n && !lanes.usable[a]) ++a;
            size_t b = a;
            while (b + 1 < n && lanes.usable[b + 1]) ++b;
            const size_t next = b + 1;
            while (a < b && !turnRoundClear(lanes.forward[a], lanes.backward[a], group)) ++a;
            while (b > a && !turnRoundClear(lanes.forward[b], lanes.backward[b], group)) --b;
            // Where the route's own loop breaks just past its start, a loop on the
            // station road alone still brings cars up behind the waiting bus: it
            // turns round well short of the bus, so its cars never reach a bus lane.
            const bool stationOnly = b < lanes.onStationRoad;
            while (stationOnly && b > a && groundDistance(lanes.forward[b], lanes.start) < kStationTurnRound) --b;
            if (a < b) emitLoop(lanes, a, b, group, stationOnly);
            a = next;
        }
    }

    void emitLoop(const LoopLanes& lanes, size_t a, size_t b, int group, bool stationOnly) {
        float length = 0;
        for (size_t i = a + 1; i <= b; ++i) length += groundDistance(lanes.forward[i], lanes.forward[i - 1]);
        if (length < kMinLoopLength) return;
        TrafficLoop loop;
        loop.waypoints.assign(lanes.forward.begin() + long(a), lanes.forward.begin() + long(b) + 1);
        for (size_t i = b + 1; i-- > a;) loop.waypoints.push_back(lanes.backward[i]);
        loop.group = group;
        if (placingSide_ || placingStreets_) {
            loop.spawners = placingStreets_ ? streetSpawners(loop) : sideSpawners(loop, b - a + 1);
            if (loop.spawners.empty()) return;
        }
        forwardCounts_.push_back(b - a + 1);
        stationOnly_.push_back(stationOnly);
        Vec3 low = loop.waypoints.front(), high = low;
        for (Vec3 w : loop.waypoints) low = glm::min(low, w), high = glm::max(high, w);
        bounds_.push_back({low, high});
        recordLoop(loop);
        for (size_t i : {a, b}) {
            turnRounds_.push_back({lanes.forward[i], group});
            turnRounds_.push_back({lanes.backward[i], group});
        }
        city_.trafficLoops.push_back(std::move(loop));
    }

    // How far a car on loop `m` has driven along its backward lane, from the loop's
    // far turn-round, when it passes `p`; none when `p` is not on that lane.
    float backwardAlong(size_t m, Vec3 p) const {
        const auto& w = city_.trafficLoops[m].waypoints;
        const auto& [low, high] = bounds_[m];
        if (p.x < low.x - kOnLaneReach || p.z < low.z - kOnLaneReach || p.x > high.x + kOnLaneReach || p.z > high.z + kOnLaneReach)
            return 1e9f;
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
        driveLanes();
        std::vector<std::vector<std::pair<size_t, float>>> sites;
        for (size_t l = 0; l < city_.trafficLoops.size(); ++l) sites.push_back(spawnerSites(l));
        std::vector<std::vector<std::pair<size_t, float>>> chosen(sites.size());
        auto spaced = [&](size_t l, float walked) {
            return std::none_of(chosen[l].begin(), chosen[l].end(), [&](const auto& c) { return std::abs(c.second - walked) < kSpawnerSpacing; });
        };
        // First where a driver waiting at a start sees its cars (a bus waits
        // longest there), then at a stop, then every so often along the rest of
        // the lane.
        open_ = places();
        for (const bool startsOnly : {true, false})
            for (size_t l = 0; l < sites.size(); ++l)
                for (const auto& site : sites[l])
                    if (spaced(l, site.second) && serve(city_.trafficLoops[l].waypoints[site.first], city_.trafficLoops[l].group, startsOnly))
                        chosen[l].push_back(site);
        for (size_t l = 0; l < sites.size(); ++l) {
            for (const auto& site : sites[l])
                if (spaced(l, site.second)) chosen[l].push_back(site);
            std::sort(chosen[l].begin(), chosen[l].end());
            for (const auto& [index, walked] : chosen[l]) city_.trafficLoops[l].spawners.push_back(int(index));
        }
        // A loop too short for both rules still gets cars where they join the bus
        // lane, from the side (they may follow a bus there), unless a facade is
        // in their sensors' reach there.
        for (TrafficLoop& loop : city_.trafficLoops)
            if (loop.spawners.empty() && !buildingInSensorReach(city_, loop.waypoints.front())) loop.spawners.push_back(0);
    }

    // The waypoints of loop `l`'s backward lane where both rules above hold, with
    // how far along that lane each lies.
    std::vector<std::pair<size_t, float>> spawnerSites(size_t l) const {
        const TrafficLoop& loop = city_.trafficLoops[l];
        const auto& w = loop.waypoints;
        float length = 0;  // of the backward lane
        for (size_t i = forwardCounts_[l] + 1; i < w.size(); ++i) length += groundDistance(w[i], w[i - 1]);
        std::vector<std::pair<size_t, float>> out;
        float walked = 0;
        for (size_t i = forwardCounts_[l] + 1; i < w.size(); ++i) {
            walked += groundDistance(w[i], w[i - 1]);
            if (nearJunction(city_, w[i]) || buildingInSensorReach(city_, w[i])) continue;
            // A loop on a station road alone joins no bus lane: neither a queue nor a
            // car following the bus reaches one.
            const auto chased = [&] {
                return (length - walked < kChaseReach || groundDistance(w[i], w.front()) < kChaseReach) &&
                       (!clearWayToFront(w, i) || joinsNearBus(w[i], w.front(), length - walked, loop.group));
            };
            if ((!stationOnly_[l] && (walked < kQueueReach || chased())) || fedFromNear(loop.group, w[i], l)) continue;
            out.push_back({i, walked});
        }
        return out;
    }

    // Closes the open places a spawner at `p` on a loop of `group` brings cars into
    // sight of; false when there are none (or, with `startsOnly`, no route's start
    // among them).
    bool serve(Vec3 p, int group, bool startsOnly = false) {
        if (startsOnly && std::none_of(open_.begin(), open_.end(), [&](const Place& place) { return place.start && covers(p, group, place); }))
            return false;
        const auto served = std::remove_if(open_.begin(), open_.end(), [&](const Place& place) { return covers(p, group, place); });
        if (served == open_.end()) return false;
        open_.erase(served, open_.end());
        return true;
    }

    // Where a driver looks for traffic: every route's start and the lane point of
    // each of its stops but the finish.
    struct Place {
        Vec3 position;
        size_t route;
        bool start = false;  // the route's start, not one of its stops
    };

    std::vector<Place> places() const {
        std::vector<Place> out;
        for (size_t r = 0; r < roads().routeCount(); ++r) {
            out.push_back({toVec(routes_[r].start), r, true});
            for (const StopPlacement& s : roads().routeStops(int(r)))
                if (!s.finish) out.push_back({toVec(s.lane), r});
        }
        return out;
    }

    // Does a spawner at `p`, on a loop of `group`, put cars in sight of the place
    // while the bus stands there? It fires only while the bus is inside the spawn
    // window, and the car it places must not stand behind a building.
    bool covers(Vec3 p, int group, const Place& place) const {
        const float d = groundDistance(p, place.position);
        return switchesOn(place.route, group) && d > kTrafficMinimumUzaklik + kWindowMargin &&
               d < kTrafficMaximumUzaklik - kWindowMargin && !buildingBetween(city_, p, place.position);
    }

    // Where a route's start has no spawner in sight, a loop on a road near it that
    // no bus of the start's route group drives: another route's road, in a group
    // the start's route switches on. Its lanes keep off every bus lane and every
    // other loop's lanes (they only cross them, away from stops), so its cars never
    // follow a bus or meet one head-on, and it gets spawners only where they bring
    // cars into sight of a place that had none. (Tried for starts only: each try
    // lays a loop along another route's road, and stops rarely gain by it.)
    void placeSideLoops() {
        placingSide_ = true;
        std::set<std::pair<int, std::vector<int>>> tried;  // group, chain of edges
        const std::vector<Place> todo = open_;
        for (const Place& place : todo) {
            if (!place.start) continue;
            for (int group : groupsBySize(place.route))
                for (size_t road = 0; road < roads().routeCount() && stillOpen(place); ++road) {
                    if (switchesOn(road, group) || !passesWithin(road, place.position, kTrafficMaximumUzaklik)) continue;
                    const std::vector<int> chain = edgesNear(road, place.position);
                    if (!tried.insert({group, chain}).second) continue;
                    gatherLanes(group);
                    addLoop(chain, group);
                }
        }
        placingSide_ = false;
    }

    // The run of the route's edges from the first to the last that comes within
    // kSideLoopReach of `p`: room for a queue's length of lane beyond a spawner in
    // sight of it.
    std::vector<int> edgesNear(size_t route, Vec3 p) const {
        const std::vector<int>& edges = roads().routeEdges(int(route));
        auto near = [&](int id) {
            const auto& samples = roads().edges()[size_t(id)].samples;
            return std::any_of(samples.begin(), samples.end(), [&](const LaneSample& s) { return groundDistance(toVec(s.pose), p) < kSideLoopReach; });
        };
        const auto first = std::find_if(edges.begin(), edges.end(), near);
        const auto last = std::find_if(edges.rbegin(), edges.rend(), near).base();
        return first < last ? std::vector<int>(first, last) : std::vector<int>{};
    }

    bool stillOpen(const Place& place) const {
        return std::any_of(open_.begin(), open_.end(), [&](const Place& p) { return p.route == place.route && p.position == place.position; });
    }

    // The groups the route's trips switch on, those with the fewest routes first.
    std::vector<int> groupsBySize(size_t route) const {
        std::vector<std::pair<size_t, int>> sized;
        for (int g : groups_[route]) {
            size_t members = 0;
            for (size_t r = 0; r < groups_.size(); ++r) members += switchesOn(r, g);
            sized.push_back({members, g});
        }
        std::sort(sized.begin(), sized.end());
        std::vector<int> out;
        for (const auto& [members, g] : sized) out.push_back(g);
        return out;
    }

    bool passesWithin(size_t route, Vec3 p, float reach) const {
        return std::any_of(paths_[route].begin(), paths_[route].end(), [&](const LanePoint& l) { return groundDistance(l.position, p) < reach; });
    }

    // Spawners of a side loop: on its backward lane, a queue's length from the
    // turn-round that feeds them and from any bus lane it crosses (a queue there
    // would stand across the bus's way), clear of facades and junctions, each
    // bringing cars into sight of a place that had none. The places it serves are
    // closed.
    std::vector<int> sideSpawners(const TrafficLoop& loop, size_t forwardCount) {
        std::vector<int> out;
        const auto& w = loop.waypoints;
        float sinceClear = 0, sinceSpawner = kSpawnerSpacing;
        for (size_t i = forwardCount + 1; i < w.size(); ++i) {
            const float step = groundDistance(w[i], w[i - 1]);
            sinceClear = crossesBusLane(w[i - 1], w[i]) ? 0 : sinceClear + step;
            sinceSpawner += step;
            if (sinceClear < kQueueReach || sinceSpawner < kSpawnerSpacing || fedFromNear(loop.group, w[i], city_.trafficLoops.size()) ||
                buildingInSensorReach(city_, w[i]) || nearJunction(city_, w[i]))
                continue;
            if (!serve(w[i], loop.group)) continue;
            out.push_back(int(i));
            sinceSpawner = 0;
        }
        return out;
    }

    // Side streets join no road a bus drives: their loops are always on and turn
    // round at the streets' ends, pulled in off stops, starts, junctions and
    // red-light boxes like any loop's.
    void placeStreetLoops() {
        placingStreets_ = true;
        gatherLanes(-1);
        for (const SideStreet& street : roads().sideStreets())
            if (street.edge >= 0) addLoop({street.edge}, -1);
        placingStreets_ = false;
    }

    // No queue and no car following a bus reaches a bus lane from a side street:
    // its spawners keep only the rules of every placed car. They stand first
    // where a driver waiting at some place sees their cars (a street is laid
    // where the spawners counted in sight of a place still bring too few), then
    // every so often round the rest of the loop.
    std::vector<int> streetSpawners(const TrafficLoop& loop) const {
        const auto& w = loop.waypoints;
        const std::vector<Place> all = places();
        std::vector<std::pair<size_t, float>> sites, chosen;  // waypoint, metres round the loop
        float walked = 0;
        for (size_t i = 1; i < w.size(); ++i) {
            walked += groundDistance(w[i], w[i - 1]);
            if (!buildingInSensorReach(city_, w[i]) && !nearJunction(city_, w[i])) sites.push_back({i, walked});
        }
        auto spaced = [&](float at) {
            return std::none_of(chosen.begin(), chosen.end(), [&](const auto& c) { return std::abs(c.second - at) < kSpawnerSpacing; });
        };
        auto seen = [&](size_t i) { return std::any_of(all.begin(), all.end(), [&](const Place& place) { return covers(w[i], loop.group, place); }); };
        for (const bool inSight : {true, false})
            for (const auto& [i, at] : sites)
                if (spaced(at) && (!inSight || seen(i))) chosen.push_back({i, at});
        std::sort(chosen.begin(), chosen.end());
        std::vector<int> out;
        for (const auto& [i, at] : chosen) out.push_back(int(i));
        return out;
    }

    // Does the ground segment a-b cross a bus lane (of the routes that switch on
    // the loop being placed)?
    bool crossesBusLane(Vec3 a, Vec3 b) const {
        const float heading = headingOf(b - a);
        return anyNear(busLanes_, (a + b) * 0.5f, [&](const LanePoint& l) {
            const float angle = std::abs(headingDelta(l.heading, heading));
            if (angle < 25 || angle > 155) return false;
            const Vec3 ab = b - a, ap = l.position - a;
            const float t = std::clamp(glm::dot(ap, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            return groundDistance(a + ab * t, l.position) < kLaneCrossReach;
        });
    }

    // A spawner nearer its loop's start than the rule above asks may still be
    // safe: where the bus cannot get within a car's reach back to the pool of the
    // start before the car gets there, the car goes back to the pool there and
    // never joins the bus lane. The bus that saw the spawner fire stood inside the
    // spawn window's outer edge and drives at most kBusTopSpeed meanwhile; the car
    // drives on at its own speed, on a way with no junction to hold it.
    bool joinsNearBus(Vec3 p, Vec3 front, float lane, int group) const {
        const float drive = kBusTopSpeed * lane / AracHareket::kDefaultSpeed + kFrontMargin;
        const float reach = AracHareket::kReturnDistance + kFrontMargin;
        for (size_t r = 0; r < driven_.size(); ++r) {
            if (!switchesOn(r, group)) continue;
            const DrivenLane& bus = driven_[r];
            for (size_t i = 0; i < bus.points.size();) {
                const float d = groundDistance(bus.points[i], p);
                if (d > kTrafficMaximumUzaklik) {
                    i = bus.skip(i, d - kTrafficMaximumUzaklik);
                    continue;
                }
                for (size_t j = i; j < bus.points.size() && bus.along[j] - bus.along[i] <= drive;) {
                    const float e = groundDistance(bus.points[j], front);
                    if (e < reach) return true;
                    j = bus.skip(j, e - reach);
                }
                ++i;
            }
        }
        return false;
    }

    // No junction or red-light box on the backward lane from waypoint `i` to the loop's start.
    bool clearWayToFront(const std::vector<Vec3>& w, size_t i) const {
        for (; i < w.size(); ++i) {
            if (nearJunction(city_, w[i])) return false;
            for (const LightGroupLayout& g : city_.lightGroups)
                for (const RedLightBox& box : g.boxes)
                    if (groundDistance(w[i], box.center) < kTurnRoundRedBoxClearance) return false;
        }
        return true;
    }

    // A route's lane with the metres driven along it.
    struct DrivenLane {
        std::vector<Vec3> points;
        std::vector<float> along;
        // The first point at least `metres` along from point `i` (at least the next
        // one): no point before it lies nearer to anything than point `i`, less `metres`.
        size_t skip(size_t i, float metres) const {
            const size_t next = size_t(std::lower_bound(along.begin() + long(i), along.end(), along[i] + metres) - along.begin());
            return std::max(next, i + 1);
        }
    };

    void driveLanes() {
        for (size_t r = 0; r < roads().routeCount(); ++r) {
            DrivenLane lane;
            for (const LanePoint& p : paths_[r]) {
                lane.along.push_back(lane.points.empty() ? 0 : lane.along.back() + groundDistance(lane.points.back(), p.position));
                lane.points.push_back(p.position);
            }
            driven_.push_back(std::move(lane));
        }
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

    // Does the backward lane of another loop that can be on with `group` reach `p`
    // within a queue's length? (`self` is the loop asking, if placed.)
    bool fedFromNear(int group, Vec3 p, size_t self) const {
        for (size_t m = 0; m < city_.trafficLoops.size(); ++m)
            if (m != self && together(group, city_.trafficLoops[m].group) && backwardAlong(m, p) < kQueueReach)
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

    CityLayout& city_;
    std::span<const RouteInput> routes_;
    std::span<const std::vector<int>> groups_;
    int gathered_ = -2;   // the group whose lanes are gathered (-1 is a group: always on)
    LaneCells busLanes_;  // of the routes that switch on the loop being placed
    LaneCells loopLanes_;  // of the loops placed so far that can be on with it
    std::map<int, LaneCells> loopLanesByGroup_;
    std::vector<std::pair<Vec3, int>> turnRounds_;  // both ends of every placed loop's turn-rounds, with its group
    std::vector<size_t> forwardCounts_;  // waypoints on each loop's forward lane
    std::vector<bool> stationOnly_;      // each loop: on a station road alone
    std::vector<std::pair<Vec3, Vec3>> bounds_;  // each loop's lowest and highest corner
    std::vector<LanePath> paths_;        // every route's lane
    std::vector<DrivenLane> driven_;     // every route's lane, for the spawners' look ahead
    bool placingSide_ = false;           // placing loops off the bus lanes, for places without traffic
    bool placingStreets_ = false;        // placing loops on the side streets
    std::vector<Place> open_;            // places no spawner brings cars into sight of, yet
};

}  // namespace

void placeTrafficLoops(CityLayout& city, std::span<const RouteInput> routes,
                       std::span<const std::vector<int>> routeGroups) {
    LoopPlacer(city, routes, routeGroups).run();
}

}  // namespace cb
