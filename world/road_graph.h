// The drivable road network, generated from the routes' start poses and stop rows,
// and the lane paths along it.
//
// Every stop gets a lane point 3.25 m in front of its marker (the kerb lane, its
// kerb 1.5 m in front of the marker) and a straight bay from 12 m before to 8 m
// past it; consecutive bays are joined by Dubins paths of 15 m radius (12 m where
// a 15 m one would have to loop). Stops of different routes within 5 m and 30
// degrees share one lane point, so shared corridors are built once. The carriageway
// is 7 m wide: the kerb lane plus one lane to its left, wider on curves.
//
// Last come the side streets a route's places ask for: straight roads beside
// them that join no other road.
//
// Depends only on the ground-pose maths of road_dubins.h; the city builder feeds it
// the route data.
#pragma once

#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "world/road_dubins.h"

namespace cb {

inline constexpr float kLaneWidth = 3.5f;          // metres
inline constexpr float kCarriagewayWidth = 7.0f;   // metres: the kerb lane and one more
inline constexpr float kLeadIn = 20.0f;            // metres of road behind every route start, at least
inline constexpr float kMarkerToLane = 3.25f;      // metres from a stop marker to its lane centre
inline constexpr float kBayBefore = 12.0f;         // metres of straight bay before a stop's lane point
inline constexpr float kBayAfter = 8.0f;           // metres after it
inline constexpr float kCornerRadius = 15.0f;      // metres
inline constexpr float kTightCornerRadius = 12.0f; // metres, only where 15 m would loop
inline constexpr float kPadHalfSize = 22.0f;       // metres: paved squares at finishes and stations

struct RouteStopInput {
    float x = 0, z = 0;  // marker, world metres
    float yaw = 0;       // marker heading, degrees
    bool finish = false;
};

// A straight service road beside one of a route's places, joined to no other
// road: traffic a driver waiting there sees, on lanes no bus drives.
struct SideStreetInput {
    int place = 0;  // 0: the route's start; n: its n-th stop
};

struct RouteInput {
    GroundPose start;
    std::vector<RouteStopInput> stops;  // driving order, finish last
    std::vector<SideStreetInput> sideStreets;
};

// A side street of a route as laid: its edge, or -1 where other roads left no room.
struct SideStreet {
    int route = 0;
    int place = 0;  // as in SideStreetInput
    int edge = -1;
};

// A point of a lane path for a driver to follow.
struct LanePoint {
    Vec3 position;      // metres, on the road surface (y = 0)
    float heading = 0;  // degrees
    float speed = 0;    // m/s: a comfortable speed there (corners, bays)
};
using LanePath = std::vector<LanePoint>;

// A piece of road surface: a capsule around a segment of the carriageway's axis.
struct RoadSegment {
    Vec3 a, b;          // axis ends, metres (y = 0)
    float halfWidth = 0;  // metres
};

struct PavedArea {
    float x = 0, z = 0;  // centre, metres
    float halfSize = 0;  // metres, axis-aligned square
};

struct RoadEdge {
    int from = 0, to = 0;  // node ids
    bool bay = false;      // a straight stop bay
    std::vector<LaneSample> samples;
    float length = 0;  // metres
};

// Where one stop of one route sits on the network.
struct StopPlacement {
    GroundPose lane;          // the lane point and travel heading
    Vec3 triggerCentre;       // the stop trigger's centre on the ground, metres
    bool finish = false;
};

// The lanes one route drives and where its stops sit on them.
struct RouteRoad {
    std::vector<int> edges;  // in driving order
    std::vector<StopPlacement> stops;
    float leadIn = 0;  // metres of straight road behind the start
};

// Everything a built road network answers from, its segment grid aside: what a
// city file keeps so that the network need not be built again.
struct RoadNetwork {
    std::vector<RoadEdge> edges;
    std::vector<RouteRoad> routes;
    std::vector<RoadSegment> segments;
    std::vector<PavedArea> paved;
    std::vector<RoadSegment> leadIns;
    std::vector<SideStreet> sideStreets;
};

class RoadGraph {
public:
    void build(std::span<const RouteInput> routes);
    // Takes a network that build() made before, as build() leaves it.
    void restore(RoadNetwork network);
    const RoadNetwork& network() const { return net_; }

    const std::vector<RoadEdge>& edges() const { return net_.edges; }
    size_t routeCount() const { return net_.routes.size(); }
    // The edges a route drives, in order.
    const std::vector<int>& routeEdges(int route) const { return net_.routes[size_t(route)].edges; }
    const std::vector<StopPlacement>& routeStops(int route) const { return net_.routes[size_t(route)].stops; }
    // Metres of straight road behind the route's start.
    float leadIn(int route) const { return net_.routes[size_t(route)].leadIn; }
    // Every route's side streets, in route order: edges no route drives.
    const std::vector<SideStreet>& sideStreets() const { return net_.sideStreets; }

    // The whole lane path of a route, start to finish.
    LanePath routePath(int route) const;
    // The part of a route's lane path from the point nearest `from` to the point
    // nearest `to` that comes after it, both ends projected onto the path.
    LanePath lanePath(int route, Vec3 from, Vec3 to) const;

    const std::vector<RoadSegment>& segments() const { return net_.segments; }
    const std::vector<PavedArea>& pavedAreas() const { return net_.paved; }
    // The straight pieces of road behind the route starts (also among segments()).
    const std::vector<RoadSegment>& leadIns() const { return net_.leadIns; }
    // True when the point (y ignored) lies on a carriageway or a paved area,
    // `margin` metres inside its edge.
    bool onRoad(Vec3 p, float margin = 0) const;
    // Distance from the point (y ignored) to the nearest road or paved-area edge
    // outside; negative inside. Looks no farther than `reach` metres.
    float clearance(Vec3 p, float reach) const;
    // Segment ids whose capsules might reach within `reach` of the point.
    void segmentsNear(Vec3 p, float reach, std::vector<int>& out) const;

private:
    struct Anchor {
        GroundPose lane;
        bool stop = false;  // only stop lane points merge with each other
    };

    int anchorFor(GroundPose lane);
    int startAnchorFor(GroundPose start);
    std::vector<int> placeStops(const RouteInput& in, RouteRoad& route);
    int viaAnchor(int fromNode, int target) const;
    int driveToBay(int current, int anchor, RouteRoad& route);
    int nodeFor(int anchor, int offsetMetres);
    int edgeBetween(int from, int to, bool bay, float radius);
    int chooseEntry(int fromNode, int anchor, float& radius);
    void addSegments(const RoadEdge& edge);
    void addLeadIn(GroundPose start, float length);
    bool clearBehind(GroundPose start, float length) const;
    void addSideStreet(int route, int placeIndex, GroundPose place);
    bool clearAlong(Vec3 axis, Vec3 direction, float first, float last, float gap) const;
    void indexSegment(int id);
    // Calls `each` with the segment ids of every grid cell within `reach` of the point.
    template <class F>
    void eachCellNear(Vec3 p, float reach, F&& each) const;

    RoadNetwork net_;
    std::map<std::pair<int, int>, std::vector<int>> grid_;  // cell -> segment ids
    // Only while building: where lanes meet and which ends are joined already.
    std::vector<Anchor> anchors_;
    std::vector<GroundPose> nodes_;
    std::map<std::pair<int, int>, int> nodeIds_;  // (anchor, offset in metres) -> node
    std::map<std::pair<int, int>, int> edgeIds_;  // (from, to) -> edge
};

// The carriageway around a lane sample: its axis lies kAxisOffset left of the
// lane centre; it reaches halfWidthOf(curvature) either side of the axis (metres),
// more on arcs, where a long bus's rear wheels cut the inside of the corner.
inline constexpr float kAxisOffset = kCarriagewayWidth / 2 - kLaneWidth / 2;
float halfWidthOf(float curvature);

// Lane-geometry helpers of the ground convention.
Vec3 groundDirection(float heading);  // unit vector (sin, 0, cos)
Vec3 groundLeft(float heading);       // unit vector to the left of travel
GroundPose advancePose(GroundPose p, float metres);
inline Vec3 toVec(GroundPose p) { return {p.x, 0, p.z}; }  // the pose's point on the ground

// A point `along` metres down an edge's lane, with its heading (degrees) and the
// carriageway's half width there (metres).
struct EdgePoint {
    Vec3 lane;
    float heading;
    float halfWidth;
};

EdgePoint pointAlong(const RoadEdge& e, float along);

}  // namespace cb
