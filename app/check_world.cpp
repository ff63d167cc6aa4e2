#include "app/check_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "platform/core/scene.h"
#include "profile/profile_keys.h"
#include "trip/route_data.h"
#include "world/body_sweep.h"
#include "world/city_layout.h"
#include "world/city_map.h"
#include "world/scenes.h"
#include "world/traffic_builder.h"
#include "world/trip_templates.h"

namespace cb {

namespace {

constexpr float kBusHalfWidth = 1.25f;   // metres: the widest bus, mirrors folded
constexpr float kMaxLaneGap = 3;         // metres between lane points
constexpr float kMinPadHalf = 15;        // metres: paved area of at least 30 x 30 m at a finish
constexpr float kMaxLoopClosing = 5;     // metres from a loop's last waypoint back to its first
constexpr float kMaxWaypointGap = 15;    // metres
constexpr float kGridCell = 25;          // metres
constexpr float kArticulatedWheelbase = 7;     // metres: front axle to the rear drive axle of the 18 m bus
constexpr float kRearWheelKerbAllowance = 0.5f;  // metres: at a bay's start the rear wheels may brush the kerb

std::string where(Vec3 p) {
    std::ostringstream s;
    s << "(" << std::lround(p.x) << ", " << std::lround(p.z) << ")";
    return s.str();
}

// Is the ground point inside a box given in a marker's frame (x along the
// marker's right, z along its facing), grown by `grow` metres each side?
bool insideMarkerBox(Vec3 p, const RouteStop& stop, Vec3 centre, Vec3 size, float grow) {
    const Vec3 right = groundDirection(stop.yaw + 90), facing = groundDirection(stop.yaw);
    const Vec3 origin = Vec3(stop.x, 0, stop.z) + right * centre.x + facing * centre.z;
    const Vec3 d = p - origin;
    return std::abs(glm::dot(d, right)) <= size.x / 2 + grow && std::abs(glm::dot(d, facing)) <= size.z / 2 + grow;
}

// All lane points every bus drives, in a grid, for the blocking checks.
class LaneGrid {
public:
    void add(Vec3 p) { cells_[key(p.x, p.z)].push_back(p); }
    // The nearest lane point within `reach`, as a distance (reach when none).
    // True when some lane point within `reach` passes `test`.
    template <class F>
    bool anyWithin(Vec3 p, float reach, F&& test) const {
        const int r = int(std::ceil(reach / kGridCell));
        const auto [cx, cz] = key(p.x, p.z);
        for (int x = cx - r; x <= cx + r; ++x)
            for (int z = cz - r; z <= cz + r; ++z)
                if (auto it = cells_.find({x, z}); it != cells_.end())
                    for (Vec3 q : it->second)
                        if (test(q)) return true;
        return false;
    }
    float nearest(Vec3 p, float reach) const {
        float best = reach;
        const int r = int(std::ceil(reach / kGridCell));
        const auto [cx, cz] = key(p.x, p.z);
        for (int x = cx - r; x <= cx + r; ++x)
            for (int z = cz - r; z <= cz + r; ++z)
                if (auto it = cells_.find({x, z}); it != cells_.end())
                    for (Vec3 q : it->second) best = std::min(best, groundDistance(p, q));
        return best;
    }

private:
    static std::pair<int, int> key(float x, float z) { return {int(std::floor(x / kGridCell)), int(std::floor(z / kGridCell))}; }
    std::map<std::pair<int, int>, std::vector<Vec3>> cells_;
};

// The articulated bus's rear axle trails its front along the lane (a tractrix):
// in corners it runs inside the front's track, and its wheels must stay on the
// road. Returns the first point where they leave it, if any.
bool rearWheelsStayOnRoad(const CityLayout& city, const LanePath& path, Vec3& offRoad) {
    if (path.empty()) return true;
    Vec3 rear = path.front().position - groundDirection(path.front().heading) * kArticulatedWheelbase;
    for (const LanePoint& p : path) {
        const Vec3 toFront = p.position - rear;
        const float length = std::hypot(toFront.x, toFront.z);
        if (length < 1e-4f) continue;
        const Vec3 along = toFront / length;
        rear = p.position - along * kArticulatedWheelbase;
        const Vec3 side = Vec3(-along.z, 0, along.x) * kBusHalfWidth;
        for (Vec3 wheel : {rear + side, rear - side})
            if (city.roads.clearance(wheel, 5) > kRearWheelKerbAllowance) {
                offRoad = wheel;
                return false;
            }
    }
    return true;
}

void checkRoute(const CityLayout& city, const RouteData& route, WorldCheckReport& report, LaneGrid& lanes) {
    const std::string name(route.name);
    const LanePath path = city.roads.routePath(route.catalogueIndex);
    const Vec3 start(route.startPosition.x, 0, route.startPosition.z);
    auto fail = [&](const std::string& what) { report.failures.push_back(name + ": " + what); };
    if (!city.roads.onRoad(start, kBusHalfWidth)) fail("the start " + where(start) + " is not on the road");
    if (path.empty() || groundDistance(path.front().position, start) > 0.5f) fail("the lane does not begin at the start");
    for (size_t i = 0; i < path.size(); ++i) {
        lanes.add(path[i].position);
        if (i > 0 && groundDistance(path[i].position, path[i - 1].position) > kMaxLaneGap)
            fail("the lane breaks off at " + where(path[i - 1].position));
        if (!city.roads.onRoad(path[i].position, kBusHalfWidth))
            fail("the lane leaves the road at " + where(path[i].position));
    }
    if (Vec3 wheel; !rearWheelsStayOnRoad(city, path, wheel))
        fail("the articulated bus's rear wheels leave the road at " + where(wheel));
    report.lanePoints += int(path.size());
    // Each stop's trigger, in route order: the lane must enter it after the previous one.
    size_t cursor = 0;
    for (size_t s = 0; s < route.stops.size(); ++s) {
        const RouteStop& stop = route.stops[s];
        ++report.stops;
        const bool finish = stop.kind == StopKind::finish;
        const Vec3 centre = finish ? Vec3(0) : kStopTriggerCentre;
        const Vec3 size = finish ? kFinishTriggerSize : kStopTriggerSize;
        size_t i = cursor;
        while (i < path.size() && !insideMarkerBox(path[i].position, stop, centre, size, finish ? 0 : kBusHalfWidth)) ++i;
        const Vec3 marker(stop.x, 0, stop.z);
        if (i == path.size()) {
            fail("stop " + std::to_string(s + 1) + " at " + where(marker) + " is not reached in route order");
            continue;
        }
        cursor = i;
        if (finish) {
            for (float dx : {-kMinPadHalf, kMinPadHalf})
                for (float dz : {-kMinPadHalf, kMinPadHalf})
                    if (!city.roads.onRoad(marker + Vec3(dx, 0, dz)))
                        fail("the finish at " + where(marker) + " has no 30 x 30 m paved area");
        }
    }
    ++report.routes;
}

void checkBlocking(const CityLayout& city, const LaneGrid& lanes, WorldCheckReport& report) {
    for (const Building& b : city.buildings) {
        ++report.buildings;
        const Vec3 x = -groundLeft(b.heading), z = groundDirection(b.heading);
        const int nx = std::max(1, int(std::ceil(b.size.x / 2))), nz = std::max(1, int(std::ceil(b.size.z / 2)));
        bool blocked = false;
        for (int i = 0; i <= nx && !blocked; ++i)
            for (int k = 0; k <= nz && !blocked; ++k) {
                const Vec3 p = b.centre + x * (b.size.x * (float(i) / float(nx) - 0.5f)) + z * (b.size.z * (float(k) / float(nz) - 0.5f));
                blocked = city.roads.onRoad(p) || lanes.nearest(p, kBusHalfWidth + 1) <= kBusHalfWidth;
            }
        if (blocked) report.failures.push_back("a building at " + where(b.centre) + " stands on a road");
    }
    for (const KerbPiece& k : city.kerbs) {
        ++report.kerbColliders;
        const int n = std::max(1, int(std::ceil(groundDistance(k.a, k.b) / 2)));
        for (int i = 0; i <= n; ++i) {
            const Vec3 p = k.a + (k.b - k.a) * (float(i) / float(n));
            if (lanes.nearest(p, kBusHalfWidth + 1) <= kBusHalfWidth + kKerbWidth / 2) {
                report.failures.push_back("a kerb at " + where(p) + " reaches into a bus lane");
                break;
            }
        }
    }
}

void checkTraffic(const CityLayout& city, WorldCheckReport& report) {
    const auto& routes = routeCatalogue();
    for (const SideStreet& street : city.roads.sideStreets())
        if (street.edge < 0 && size_t(street.route) < routes.size())
            report.failures.push_back("the side street by " + (street.place > 0 ? "stop " + std::to_string(street.place) : std::string("the start")) +
                                      " of " + std::string(routes[size_t(street.route)].name) + " finds no room beside the road");
    for (size_t l = 0; l < city.trafficLoops.size(); ++l) {
        const TrafficLoop& loop = city.trafficLoops[l];
        ++report.trafficLoops;
        report.spawners += int(loop.spawners.size());
        const std::string name = "traffic loop " + std::to_string(l + 1);
        if (loop.waypoints.size() < 3) {
            report.failures.push_back(name + " has fewer than three waypoints");
            continue;
        }
        if (groundDistance(loop.waypoints.back(), loop.waypoints.front()) > kMaxLoopClosing)
            report.failures.push_back(name + " is not closed");
        for (size_t i = 0; i < loop.waypoints.size(); ++i) {
            const Vec3 p = loop.waypoints[i];
            if (!city.roads.onRoad(p, 0.5f)) {
                report.failures.push_back(name + " leaves the road at " + where(p));
                break;
            }
            if (i > 0 && groundDistance(p, loop.waypoints[i - 1]) > kMaxWaypointGap) {
                report.failures.push_back(name + " jumps at " + where(p));
                break;
            }
        }
    }
    report.junctions = int(city.junctions.size());
    report.lightGroups = int(city.lightGroups.size());
}

// Short directed pieces of lane (bus lanes or traffic loops) in a grid.
struct LanePiece {
    Vec3 a, b;
    float heading;  // degrees of travel from a to b
    int owner;      // route or loop index
    float along;    // metres along the owner's lane to the piece's start
};

float distanceToPiece(Vec3 p, const LanePiece& piece) {
    const Vec3 d = piece.b - piece.a;
    const float t = std::clamp(glm::dot(p - piece.a, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
    return groundDistance(p, piece.a + d * t);
}

class PieceGrid {
public:
    static constexpr float kMaxPiece = 3;  // metres: longer segments are cut up

    void addPath(Vec3 a, Vec3 b, int owner, float along) {
        const float length = groundDistance(a, b);
        if (length < 0.05f) return;
        const int n = std::max(1, int(std::ceil(length / kMaxPiece)));
        const float heading = headingOf(b - a);
        for (int i = 0; i < n; ++i) {
            const float t0 = float(i) / float(n), t1 = float(i + 1) / float(n);
            const LanePiece piece{a + (b - a) * t0, a + (b - a) * t1, heading, owner, along + length * t0};
            cells_[key((piece.a + piece.b) * 0.5f)].push_back(piece);
        }
    }
    // Calls `visit` for every piece that may lie within `reach` of the point.
    template <class F>
    void near(Vec3 p, float reach, F&& visit) const {
        const int r = int(std::ceil((reach + kMaxPiece) / kGridCell));
        const auto [cx, cz] = key(p);
        for (int x = cx - r; x <= cx + r; ++x)
            for (int z = cz - r; z <= cz + r; ++z)
                if (auto it = cells_.find({x, z}); it != cells_.end())
                    for (const LanePiece& piece : it->second) visit(piece);
    }

private:
    static std::pair<int, int> key(Vec3 p) { return {int(std::floor(p.x / kGridCell)), int(std::floor(p.z / kGridCell))}; }
    std::map<std::pair<int, int>, std::vector<LanePiece>> cells_;
};

constexpr float kOpposite = 120;         // degrees: lanes further apart in heading run against each other
constexpr float kMinCrossingAngle = 30;  // degrees: shallower meetings are lanes running side by side
constexpr float kTurnRoundBend = 45;     // degrees: a sharper bend at one waypoint turns a loop round
constexpr float kLoopSampleStep = 1;     // metres
constexpr float kTurnRoundReach = 12;    // metres along a loop around a turn-round

// Stop triggers of every route, with names for the failures.
struct StopArea {
    const RouteStop* stop;
    std::string name;
};

std::vector<StopArea> stopAreas() {
    std::vector<StopArea> out;
    for (const RouteData& route : routeCatalogue())
        for (size_t s = 0; s < route.stops.size(); ++s)
            if (route.stops[s].kind != StopKind::finish)
                out.push_back({&route.stops[s], "stop " + std::to_string(s + 1) + " of " + std::string(route.name)});
    return out;
}

const StopArea* stopWithin(const std::vector<StopArea>& stops, Vec3 p, float reach) {
    for (const StopArea& s : stops)
        if (insideMarkerBox(p, *s.stop, kStopTriggerCentre, kStopTriggerSize, reach)) return &s;
    return nullptr;
}

bool isTurnRound(const std::vector<Vec3>& w, size_t i) {
    const size_t n = w.size();
    const Vec3 prev = w[(i + n - 1) % n], here = w[i], next = w[(i + 1) % n];
    if (groundDistance(prev, here) < 0.05f || groundDistance(here, next) < 0.05f) return false;
    return std::abs(headingDelta(headingOf(here - prev), headingOf(next - here))) > kTurnRoundBend;
}

// Does a trip of this route switch on the loops of this group?
bool switchesOn(int route, int group) {
    const auto& routes = routeCatalogue();
    if (group < 0 || size_t(route) >= routes.size()) return true;
    const auto& groups = routes[size_t(route)].groups;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Can loops of these two groups be on in the same trip?
bool together(int a, int b) {
    for (const RouteData& route : routeCatalogue())
        if (switchesOn(route.catalogueIndex, a) && switchesOn(route.catalogueIndex, b)) return true;
    return false;
}

// Traffic against the buses and against itself: no loop drives towards a bus lane
// on it or beside it, no two loop lanes run against each other within a car's
// reach, no loop turns round near a stop or a junction or across a bus lane, and
// no loop crosses a bus lane by a stop.
void checkTrafficClearance(const CityLayout& city, WorldCheckReport& report) {
    PieceGrid bus, traffic;
    for (size_t r = 0; r < city.roads.routeCount(); ++r) {
        const LanePath path = city.roads.routePath(int(r));
        for (size_t i = 1; i < path.size(); ++i) bus.addPath(path[i - 1].position, path[i].position, int(r), 0);
    }
    std::vector<float> loopLength;
    for (size_t l = 0; l < city.trafficLoops.size(); ++l) {
        const auto& w = city.trafficLoops[l].waypoints;
        float along = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            traffic.addPath(w[i], w[(i + 1) % w.size()], int(l), along);
            along += groundDistance(w[i], w[(i + 1) % w.size()]);
        }
        loopLength.push_back(along);
    }
    // Where a loop turns round, its two directions meet as one car follows another.
    auto sameTurn = [&](const LanePiece& piece, int loop, float along) {
        if (piece.owner != loop) return false;
        const float apart = std::abs(piece.along - along);
        return std::min(apart, loopLength[size_t(loop)] - apart) < kTurnRoundReach;
    };
    const std::vector<StopArea> stops = stopAreas();
    for (size_t l = 0; l < city.trafficLoops.size(); ++l) {
        const auto& w = city.trafficLoops[l].waypoints;
        // Only the bus of a trip that switches the loop on meets its cars.
        const int group = city.trafficLoops[l].group;
        auto meets = [&](const LanePiece& lane) { return switchesOn(lane.owner, group); };
        const std::string name = "traffic loop " + std::to_string(l + 1);
        std::set<std::string> found;  // one failure of each kind per loop
        auto fail = [&](const std::string& kind, const std::string& where) {
            if (found.insert(kind).second) report.failures.push_back(name + " " + kind + where);
        };
        // A car placed on a bus lane may face the traffic coming up behind it, and
        // one placed behind a bus follows it into corners it cannot see round:
        // only a loop's first waypoint, where its cars join from the side, may be
        // a spawner on a bus lane.
        for (int index : city.trafficLoops[l].spawners) {
            if (index <= 0 || size_t(index) >= w.size()) continue;
            const Vec3 p = w[size_t(index)];
            const float heading = headingOf(w[(size_t(index) + 1) % w.size()] - p);
            bus.near(p, kLaneWidth / 2, [&](const LanePiece& lane) {
                if (meets(lane) && std::abs(headingDelta(lane.heading, heading)) < kMinCrossingAngle && distanceToPiece(p, lane) < kLaneWidth / 2)
                    fail("places cars on a bus lane at ", where(p));
            });
        }
        float walked = 0;
        for (size_t i = 0; i < w.size(); walked += groundDistance(w[i], w[(i + 1) % w.size()]), ++i) {
            const Vec3 a = w[i], b = w[(i + 1) % w.size()];
            if (isTurnRound(w, i)) {
                if (const StopArea* s = stopWithin(stops, a, kTurnRoundStopClearance))
                    fail("turns round at ", where(a) + ", by " + s->name);
                // A bus waits on its route's start as at a stop.
                for (const RouteData& route : routeCatalogue())
                    if (groundDistance(a, startOnRoad(route)) < kTurnRoundStopClearance)
                        fail("turns round by a route start at ", where(a) + ", the start of " + std::string(route.name));
                for (const Junction& j : city.junctions)
                    if (groundDistance(a, j.centre) < kTurnRoundJunctionClearance) fail("turns round in the junction at ", where(j.centre));
                for (const LightGroupLayout& g : city.lightGroups)
                    for (const RedLightBox& box : g.boxes)
                        if (groundDistance(a, box.center) < kTurnRoundRedBoxClearance) fail("turns round by the red-light box at ", where(box.center));
            }
            const bool turning = isTurnRound(w, i) || isTurnRound(w, (i + 1) % w.size());
            const float length = groundDistance(a, b);
            if (length < 0.05f) continue;
            const float heading = headingOf(b - a);
            bus.near((a + b) * 0.5f, length / 2, [&](const LanePiece& lane) {
                const float angle = std::abs(headingDelta(lane.heading, heading));
                float t = 0, u = 0;
                if (!meets(lane) || angle < kMinCrossingAngle || angle > 180 - kMinCrossingAngle || !segmentsCross(a, b, lane.a, lane.b, t, u))
                    return;
                const Vec3 at = a + (b - a) * t;
                // A turn-round leaves and joins the loop's own lanes at its ends.
                const float fromEnd = std::min(t, 1 - t) * length;
                if (turning && fromEnd > 0.5f) fail("turns round across a bus lane at ", where(at));
                if (const StopArea* s = stopWithin(stops, at, kCrossingStopClearance))
                    fail("crosses a bus lane at ", where(at) + ", by " + s->name);
            });
            for (float along = 0; along < length; along += kLoopSampleStep) {
                const Vec3 p = a + (b - a) * (along / length);
                bus.near(p, kOncomingClearance, [&](const LanePiece& lane) {
                    if (meets(lane) && std::abs(headingDelta(lane.heading, heading)) > kOpposite && distanceToPiece(p, lane) < kOncomingClearance)
                        fail("drives against a bus lane at ", where(p));
                });
                traffic.near(p, kOncomingClearance, [&](const LanePiece& other) {
                    if (together(group, city.trafficLoops[size_t(other.owner)].group) &&
                        std::abs(headingDelta(other.heading, heading)) > kOpposite && distanceToPiece(p, other) < kOncomingClearance &&
                        !sameTurn(other, int(l), walked + along))
                        fail("meets traffic loop " + std::to_string(other.owner + 1) + " head-on at ", where(p));
                });
            }
        }
    }
}

// A bus waiting at one red-light box must not stand on another: boxes a bus drives
// through lie a bus length and some room apart along its lane.
void checkRedBoxSpacing(const CityLayout& city, WorldCheckReport& report) {
    for (const RouteData& route : routeCatalogue()) {
        const LanePath path = city.roads.routePath(route.catalogueIndex);
        std::vector<std::pair<float, Vec3>> onLane;  // metres along the lane, box centre
        for (const LightGroupLayout& group : city.lightGroups)
            for (const RedLightBox& box : group.boxes) {
                const Vec3 centre(box.center.x, 0, box.center.z);
                float walked = 0, best = kLaneWidth / 2, at = -1;
                for (size_t i = 0; i < path.size(); ++i) {
                    if (i > 0) walked += groundDistance(path[i].position, path[i - 1].position);
                    if (const float d = groundDistance(path[i].position, centre); d < best) best = d, at = walked;
                }
                if (at >= 0) onLane.push_back({at, centre});
            }
        std::sort(onLane.begin(), onLane.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (size_t i = 1; i < onLane.size(); ++i)
            if (onLane[i].first - onLane[i - 1].first < kRedBoxSpacing)
                report.failures.push_back(std::string(route.name) + ": red-light boxes at " + where(onLane[i - 1].second) + " and " +
                                          where(onLane[i].second) + " lie closer than a bus needs");
    }
}

LaneGrid busLanes(const CityLayout& city) {
    LaneGrid lanes;
    for (size_t r = 0; r < city.roads.routeCount(); ++r)
        for (const LanePoint& p : city.roads.routePath(int(r))) lanes.add(p.position);
    return lanes;
}

constexpr float kBodyUnderside = 0.35f;  // metres: colliders lower than this pass under the body

// A solid static box collider as the checks see it: its ground footprint and how
// high it reaches.
struct Solid {
    GroundRect footprint;
    float bottom, top;  // metres
    const GameObject* object;
};

std::vector<Solid> staticSolids(Scene& scene) {
    std::vector<Solid> out;
    for (BoxCollider* box : scene.findAll<BoxCollider>()) {
        if (box->isTrigger || box->attachedRigidbody()) continue;
        const GameObject& object = box->gameObject();
        const Vec3 centre = object.transformPoint(box->center);
        const Vec3 up = object.transformPoint(box->center + Vec3(0, box->size.y / 2, 0)) - centre;
        const Vec3 ax = object.transformPoint(box->center + Vec3(box->size.x / 2, 0, 0)) - centre;
        const Vec3 az = object.transformPoint(box->center + Vec3(0, 0, box->size.z / 2)) - centre;
        const GroundRect f{{centre.x, 0, centre.z}, std::hypot(ax.x, ax.z), std::hypot(az.x, az.z), headingOf(az)};
        if (f.halfX > 0 && f.halfZ > 0) out.push_back({f, centre.y - std::abs(up.y), centre.y + std::abs(up.y), &object});
    }
    return out;
}

// Loads the driving scene in an engine of its own and checks its colliders.
void checkDrivingSceneColliders(const CityLayout& city, WorldCheckReport& report) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    registerGameScenes(engine);
    engine.prefs().setInt(profile::kOtobusSec, 0);
    engine.prefs().setString(profile::kHatSec, routeCatalogue().front().name);
    engine.loadScene(kSceneDriving);
    report.sceneColliders = checkSceneColliders(*engine.scene(), city, report.failures);
    report.sweptColliders = checkSweptBodies(*engine.scene(), city, report.failures);
}

// Every spawner of the city's loops, with its loop's number for the failures.
struct SpawnerPoint {
    Vec3 position;
    size_t loop;
};

std::vector<SpawnerPoint> spawnerPoints(const CityLayout& city) {
    std::vector<SpawnerPoint> out;
    for (size_t l = 0; l < city.trafficLoops.size(); ++l)
        for (int index : city.trafficLoops[l].spawners)
            if (index >= 0 && size_t(index) < city.trafficLoops[l].waypoints.size())
                out.push_back({city.trafficLoops[l].waypoints[size_t(index)], l});
    return out;
}

}  // namespace

int checkSceneColliders(Scene& scene, const CityLayout& city, std::vector<std::string>& failures) {
    const LaneGrid lanes = busLanes(city);
    const std::vector<SpawnerPoint> spawners = spawnerPoints(city);
    const float sensorReach = trafficSensorReach();
    std::set<size_t> trappingLoops;  // one failure per loop
    const std::vector<Solid> solids = staticSolids(scene);
    for (const Solid& solid : solids) {
        const GroundRect& f = solid.footprint;
        const Vec3 ux = -groundLeft(f.heading), uz = groundDirection(f.heading);
        const float reach = std::hypot(f.halfX, f.halfZ) + kBusHalfWidth;
        const bool blocks = lanes.anyWithin(f.centre, reach, [&](Vec3 p) {
            const Vec3 d = p - f.centre;
            return std::abs(glm::dot(d, ux)) < f.halfX + kBusHalfWidth && std::abs(glm::dot(d, uz)) < f.halfZ + kBusHalfWidth;
        });
        if (blocks) failures.push_back("the collider \"" + solid.object->name() + "\" at " + where(f.centre) + " blocks a bus lane");
        // A car placed at a spawner keeps its old heading and its hold: a collider
        // its sensor can see from there, whichever way it faces, holds it for good.
        if (solid.bottom > kTrafficSensorHeight || solid.top < kTrafficSensorHeight) continue;
        for (const SpawnerPoint& spawner : spawners) {
            if (groundDistance(spawner.position, f.centre) > sensorReach + f.halfX + f.halfZ) continue;
            if (distanceTo(f, spawner.position) < sensorReach && trappingLoops.insert(spawner.loop).second)
                failures.push_back("traffic loop " + std::to_string(spawner.loop + 1) + " places cars at " +
                                   where(spawner.position) + ", where their sensors can see \"" +
                                   solid.object->name() + "\" at " + where(f.centre));
        }
    }
    return int(solids.size());
}

int checkSweptBodies(Scene& scene, const CityLayout& city, std::vector<std::string>& failures) {
    RectGrid<const GameObject*> solids(kGridCell);
    int checked = 0;
    for (const Solid& solid : staticSolids(scene)) {
        if (solid.top <= kBodyUnderside) continue;
        solids.add(solid.footprint, solid.object);
        ++checked;
    }
    std::set<const GameObject*> reported;
    for (size_t r = 0; r < city.roads.routeCount(); ++r)
        eachBodyRect(city.roads.routePath(int(r)), kDriverLineMargin, [&](const GroundRect& body, Vec3 at) {
            solids.eachOverlapping(body, [&](const GroundRect& footprint, const GameObject* object) {
                if (reported.insert(object).second)
                    failures.push_back("the collider \"" + object->name() + "\" at " + where(footprint.centre) +
                                       " stands where a bus's body passes with its rear axle at " + where(at));
            });
        });
    return checked;
}

WorldCheckReport checkWorld(const CityLayout& city) {
    WorldCheckReport report;
    LaneGrid lanes;
    for (const RouteData& route : routeCatalogue()) checkRoute(city, route, report, lanes);
    checkBlocking(city, lanes, report);
    checkTraffic(city, report);
    checkTrafficClearance(city, report);
    checkRedBoxSpacing(city, report);
    if (&city == &cityLayout()) checkDrivingSceneColliders(city, report);  // the scene is built from this layout only
    return report;
}

int runCheckWorld(const Options& options, std::ostream& out) {
    const CityLayout& city = cityLayout();
    const WorldCheckReport r = checkWorld(city);
    out << "CITY: " << r.routes << " routes, " << r.stops << " stops, " << r.lanePoints << " lane points checked\n"
        << "CITY: " << r.buildings << " buildings, " << r.kerbColliders << " kerb colliders, " << r.sceneColliders
        << " solid scene colliders clear of the lanes, " << r.sweptColliders
        << " above the kerbs clear of every bus's swept body\n"
        << "CITY: " << r.trafficLoops << " traffic loops with " << r.spawners << " spawners, " << r.junctions
        << " junctions, " << r.lightGroups << " light groups\n";
    for (const std::string& f : r.failures) out << "CITY: FAIL " << f << "\n";
    bool mapWritten = true;
    if (!options.mapFile.empty()) {
        mapWritten = writeCityMap(city, options.mapFile);
        if (mapWritten)
            out << "CITY: map written to " << options.mapFile << "\n";
        else
            out << "CITY: could not write the map to " << options.mapFile << "; check that its folder exists\n";
    }
    if (!r.passed())
        out << "CITY: check failed (" << r.failures.size() << " problems)\n";
    else if (!mapWritten)
        out << "CITY: check failed: the map was not written\n";
    else
        out << "CITY: check passed\n";
    return r.passed() && mapWritten ? 0 : 1;
}

}  // namespace cb
