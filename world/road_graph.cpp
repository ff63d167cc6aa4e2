// Road network generation (see road_graph.h). Deterministic: routes are visited
// in catalogue order and every lookup table is ordered.
#include "world/road_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace cb {

namespace {

constexpr float kMergeDistance = 5;     // metres: lane points this close share one anchor
constexpr float kMergeHeading = 30;     // degrees
constexpr float kLaneLineHeading = 5;   // degrees: stops this parallel may share a lane line
constexpr float kLaneLineOffset = 1.5f; // metres sideways
constexpr float kLaneLineReach = 100;   // metres along
constexpr float kViaHeading = 10;       // degrees: a bay on the way must run with the leg
constexpr float kViaOffset = 2;         // metres off the leg's straight line
constexpr float kOddYawThreshold = 33;  // degrees: a marker this far off both its legs follows the road instead
constexpr float kSampleStep = 2.5f;     // metres between lane samples
constexpr float kGridCell = 50;         // metres
constexpr float kMaxStraightPiece = 40; // metres: longest merged straight road segment
constexpr float kLoopAllowance = 90;    // degrees of turning beyond the heading change before a leg counts as a loop
constexpr int kEntryOffsets[] = {-12, -9, -6, -3, 0, 4, 8};  // metres along the bay, preferred first

// Metres of road behind a bus station where open ground allows: its traffic turns
// round out of every car's reach of a bus at the station.
constexpr float kStationRoad = 320;
constexpr float kStationRoadGap = 10;  // metres between its edge and any other road's
constexpr float kNudgeTurning = 12;    // degrees of turning in all below which a leg counts as straight
// Side streets: axis offsets from a place's lane, nearest first (left, then right
// of the bus road, a station road's gap from its edge and too near it for a
// building in between), how far along they may reach and must pass the place.
constexpr float kSideStreetOffsets[] = {19, -16, 23, -20, 27, -24};
constexpr float kSideStreetReach = 320;  // metres either way along the place's heading
constexpr float kSideStreetPass = 60;    // metres: the street reaches at least this near the place, along
constexpr float kMinSideStreet = 150;    // metres
constexpr float kFirstPassReach = 8;   // metres: a lane pass this close to a query point is the one meant
constexpr float kStraightSpeed = 13;   // m/s
constexpr float kBaySpeed = 4;         // m/s
constexpr float kLateralAccel = 2;     // m/s^2 in corners
constexpr float kSpeedChange = 1;      // m/s^2 when slowing for corners and bays

// Node keys: a stop's nodes are keyed by its anchor index; starts and finishes by
// their anchor index plus these, so they never share a node with a stop's bay.
enum AnchorKind : int { kStartAnchor = 1000000, kFinishAnchor = 2000000 };

float bearing(float fromX, float fromZ, float toX, float toZ) { return headingOf({toX - fromX, 0, toZ - fromZ}); }

float distance2d(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

float pointSegmentDistance(Vec3 p, Vec3 a, Vec3 b, float* t = nullptr) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    float u = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
    u = std::clamp(u, 0.0f, 1.0f);
    if (t) *t = u;
    return std::hypot(p.x - (a.x + u * dx), p.z - (a.z + u * dz));
}

float totalTurning(const DubinsPath& p) {
    float turn = 0;
    for (int i = 0; i < 3; ++i)
        if (p.kinds[i] != 'S') turn += p.lengths[i] / p.radius;
    return glm::degrees(turn);
}

// The travel heading at a stop: the marker faces the road from the right-hand
// kerb, except for a few markers set at odd angles (far from both the leg in and
// the leg out), whose bay follows the mean of those two legs instead.
float stopHeading(const RouteStopInput& stop, const Vec3* previous, const Vec3* next) {
    const float rule = stop.yaw + 90;
    const Vec3 here{stop.x, 0, stop.z};
    float in = rule, out = rule, off = 180;
    if (previous) {
        in = bearing(previous->x, previous->z, here.x, here.z);
        off = std::min(off, std::abs(headingDelta(rule, in)));
    }
    if (next) {
        out = bearing(here.x, here.z, next->x, next->z);
        off = std::min(off, std::abs(headingDelta(rule, out)));
    }
    if (off <= kOddYawThreshold) return rule;
    if (!previous) return out;
    if (!next) return in;
    return in + headingDelta(in, out) / 2;
}

}  // namespace

// An 18 m articulated bus's inner rear wheel runs about 3 m inside the lane
// centre on a 15 m arc and 3.5 m on a 12 m one.
float halfWidthOf(float curvature) {
    if (curvature <= 0) return kCarriagewayWidth / 2;
    return kCarriagewayWidth / 2 + (curvature > 1 / (kCornerRadius - 0.5f) ? 2.25f : 1.5f);
}

Vec3 groundDirection(float heading) { return {std::sin(glm::radians(heading)), 0, std::cos(glm::radians(heading))}; }
Vec3 groundLeft(float heading) { return {-std::cos(glm::radians(heading)), 0, std::sin(glm::radians(heading))}; }

GroundPose advancePose(GroundPose p, float metres) {
    const Vec3 d = groundDirection(p.heading);
    return {p.x + d.x * metres, p.z + d.z * metres, p.heading};
}

namespace {

// A straight lane from `from`, `length` metres along its heading, in samples at
// most kSampleStep apart.
std::vector<LaneSample> straightSamples(GroundPose from, float length) {
    const int n = std::max(1, int(std::ceil(length / kSampleStep)));
    std::vector<LaneSample> samples;
    for (int k = 0; k <= n; ++k) samples.push_back({advancePose(from, length * float(k) / float(n)), 0});
    return samples;
}

}  // namespace

EdgePoint pointAlong(const RoadEdge& e, float along) {
    float walked = 0;
    for (size_t i = 1; i < e.samples.size(); ++i) {
        const Vec3 a = toVec(e.samples[i - 1].pose), b = toVec(e.samples[i].pose);
        const float step = groundDistance(a, b);
        if (walked + step >= along || i + 1 == e.samples.size()) {
            const float t = step > 0 ? std::clamp((along - walked) / step, 0.0f, 1.0f) : 0;
            const float heading = e.samples[i - 1].pose.heading + headingDelta(e.samples[i - 1].pose.heading, e.samples[i].pose.heading) * t;
            return {a + (b - a) * t, heading, halfWidthOf(e.samples[i].curvature)};
        }
        walked += step;
    }
    const LaneSample& s = e.samples.front();
    return {toVec(s.pose), s.pose.heading, halfWidthOf(s.curvature)};
}

// Stops of one kerb a little apart along it share its lane line: a lane point
// that lies almost on an existing one's line, heading the same way, is moved
// onto that line so the two bays are one straight kerb, not a slalom.
int RoadGraph::anchorFor(GroundPose lane) {
    for (size_t i = 0; i < anchors_.size(); ++i) {
        const GroundPose a = anchors_[i].lane;
        if (anchors_[i].stop && std::hypot(a.x - lane.x, a.z - lane.z) < kMergeDistance &&
            std::abs(headingDelta(a.heading, lane.heading)) < kMergeHeading)
            return int(i);
    }
    for (const Anchor& other : anchors_) {
        if (!other.stop || std::abs(headingDelta(other.lane.heading, lane.heading)) > kLaneLineHeading) continue;
        const Vec3 offset = Vec3(lane.x - other.lane.x, 0, lane.z - other.lane.z);
        const float along = glm::dot(offset, groundDirection(other.lane.heading));
        const float side = glm::dot(offset, groundLeft(other.lane.heading));
        if (std::abs(side) < kLaneLineOffset && std::abs(along) < kLaneLineReach) {
            const GroundPose snapped = advancePose(other.lane, along);
            lane = {snapped.x, snapped.z, other.lane.heading};
            break;
        }
    }
    anchors_.push_back({lane, true});
    return int(anchors_.size() - 1);
}

int RoadGraph::nodeFor(int anchor, int offsetMetres) {
    const auto key = std::make_pair(anchor, offsetMetres);
    if (auto it = nodeIds_.find(key); it != nodeIds_.end()) return it->second;
    nodes_.push_back(advancePose(anchors_[size_t(anchor % kStartAnchor)].lane, float(offsetMetres)));
    nodeIds_[key] = int(nodes_.size() - 1);
    return int(nodes_.size() - 1);
}

int RoadGraph::edgeBetween(int from, int to, bool bay, float radius) {
    const auto key = std::make_pair(from, to);
    if (auto it = edgeIds_.find(key); it != edgeIds_.end()) return it->second;
    RoadEdge e{from, to, bay, {}, 0};
    const GroundPose a = nodes_[size_t(from)], b = nodes_[size_t(to)];
    if (bay) {
        e.length = std::hypot(b.x - a.x, b.z - a.z);
        e.samples = straightSamples(a, e.length);
    } else {
        const DubinsPath p = shortestDubins(a, b, radius);
        e.samples = sampleDubins(p, kSampleStep);
        e.length = p.length;
        // A sideways nudge of a few degrees is a straight road, not a corner.
        if (totalTurning(p) < kNudgeTurning)
            for (LaneSample& sample : e.samples) sample.curvature = 0;
    }
    net_.edges.push_back(std::move(e));
    addSegments(net_.edges.back());
    edgeIds_[key] = int(net_.edges.size() - 1);
    return int(net_.edges.size() - 1);
}

// The bay entry that a leg from `fromNode` reaches without looping: the full bay
// with the wide radius if possible, then shorter bays, then the tighter radius.
int RoadGraph::chooseEntry(int fromNode, int anchor, float& radius) {
    const GroundPose from = nodes_[size_t(fromNode)];
    for (int offset : kEntryOffsets)
        for (float r : {kCornerRadius, kTightCornerRadius}) {
            const GroundPose to = advancePose(anchors_[size_t(anchor)].lane, float(offset));
            const DubinsPath p = shortestDubins(from, to, r);
            if (p.valid && totalTurning(p) <= std::abs(headingDelta(from.heading, to.heading)) + kLoopAllowance) {
                radius = r;
                return offset;
            }
        }
    radius = kCornerRadius;  // a turnaround: the leg loops on purpose
    return kEntryOffsets[0];
}

int RoadGraph::startAnchorFor(GroundPose start) {
    for (size_t i = 0; i < anchors_.size(); ++i) {
        const GroundPose a = anchors_[i].lane;
        if (!anchors_[i].stop && std::hypot(a.x - start.x, a.z - start.z) < 0.5f && std::abs(headingDelta(a.heading, start.heading)) < 1)
            return int(i);
    }
    anchors_.push_back({start, false});
    return int(anchors_.size() - 1);
}

// Lane points and trigger centres of one route's stops; -1 marks the finish.
std::vector<int> RoadGraph::placeStops(const RouteInput& in, RouteRoad& route) {
    std::vector<int> anchors;
    Vec3 previous = toVec(in.start);
    for (size_t s = 0; s < in.stops.size(); ++s) {
        const RouteStopInput& stop = in.stops[s];
        const Vec3 marker{stop.x, 0, stop.z};
        if (stop.finish) {
            anchors.push_back(-1);
            route.stops.push_back({{stop.x, stop.z, 0}, marker, true});
            continue;
        }
        Vec3 next{};
        bool hasNext = false;
        for (size_t k = s + 1; k < in.stops.size() && !hasNext; ++k)
            if (distance2d(Vec3{in.stops[k].x, 0, in.stops[k].z}, marker) > 1) {
                next = {in.stops[k].x, 0, in.stops[k].z};
                hasNext = true;
            }
        const float heading = stopHeading(stop, distance2d(previous, marker) > 1 ? &previous : nullptr, hasNext ? &next : nullptr);
        const Vec3 lane = marker + groundLeft(heading) * kMarkerToLane;
        const Vec3 yawRight = groundDirection(stop.yaw + 90);
        const Vec3 trigger = marker + groundDirection(stop.yaw) * kMarkerToLane - yawRight * 3.0f;
        const int anchor = anchorFor({lane.x, lane.z, heading});
        anchors.push_back(anchor);
        route.stops.push_back({anchors_[size_t(anchor)].lane, trigger, false});
        if (distance2d(previous, marker) > 1) previous = marker;
    }
    return anchors;
}

// Another route's bay lying on the straight way from `fromNode` to `target`, on
// the same heading: the leg runs through it, so the two routes share that kerb.
int RoadGraph::viaAnchor(int fromNode, int target) const {
    const GroundPose from = nodes_[size_t(fromNode)], to = anchors_[size_t(target)].lane;
    const Vec3 a = toVec(from), b = toVec(advancePose(to, -kBayBefore));
    const float length = distance2d(a, b);
    int best = -1;
    float bestAlong = length;
    for (size_t i = 0; i < anchors_.size(); ++i) {
        const Anchor& v = anchors_[i];
        if (!v.stop || int(i) == target || std::abs(headingDelta(v.lane.heading, to.heading)) > kViaHeading ||
            std::abs(headingDelta(v.lane.heading, from.heading)) > kViaHeading)
            continue;
        const Vec3 p = toVec(v.lane);
        const float along = length > 0 ? glm::dot(p - a, (b - a) / length) : 0;
        if (along < kBayBefore + 5 || along > length - kBayAfter - 5 || along >= bestAlong) continue;
        if (pointSegmentDistance(p, a, b) < kViaOffset) best = int(i), bestAlong = along;
    }
    return best;
}

// Drives to a stop's bay: a leg to its entry, then the straight bay.
int RoadGraph::driveToBay(int current, int anchor, RouteRoad& route) {
    float radius = kCornerRadius;
    const int entry = chooseEntry(current, anchor, radius);
    const int entryNode = nodeFor(anchor, entry);
    route.edges.push_back(edgeBetween(current, entryNode, false, radius));
    current = entryNode;
    if (entry < int(kBayAfter)) {
        const int exitNode = nodeFor(anchor, int(kBayAfter));
        route.edges.push_back(edgeBetween(current, exitNode, true, 0));
        current = exitNode;
    }
    return current;
}

void RoadGraph::build(std::span<const RouteInput> routes) {
    *this = RoadGraph();
    std::vector<int> startAnchors;
    std::vector<std::vector<int>> stopAnchors;
    for (const RouteInput& in : routes) {
        net_.routes.push_back({});
        stopAnchors.push_back(placeStops(in, net_.routes.back()));
    }
    for (size_t r = 0; r < routes.size(); ++r) {
        const RouteInput& in = routes[r];
        RouteRoad& route = net_.routes[r];
        const int startAnchor = startAnchorFor(in.start);
        if (std::count(startAnchors.begin(), startAnchors.end(), startAnchor) == 1)
            net_.paved.push_back({in.start.x, in.start.z, kPadHalfSize});  // a bus station: a second route starts here
        startAnchors.push_back(startAnchor);
        int current = nodeFor(startAnchor + kStartAnchor, 0);
        int lastAnchor = -1;
        for (size_t s = 0; s < in.stops.size(); ++s) {
            const int anchor = stopAnchors[r][s];
            if (anchor < 0) {
                const RouteStopInput& stop = in.stops[s];
                const GroundPose here = nodes_[size_t(current)];
                const float heading = bearing(here.x, here.z, stop.x, stop.z);
                anchors_.push_back({{stop.x, stop.z, heading}, false});
                const int node = nodeFor(int(anchors_.size() - 1) + kFinishAnchor, 0);
                route.edges.push_back(edgeBetween(current, node, false, kCornerRadius));
                route.stops[s].lane.heading = heading;
                net_.paved.push_back({stop.x, stop.z, kPadHalfSize});
                current = node;
                continue;
            }
            if (anchor == lastAnchor) continue;  // two rows at one stop: one bay
            lastAnchor = anchor;
            for (int via = viaAnchor(current, anchor); via >= 0; via = viaAnchor(current, anchor)) current = driveToBay(current, via, route);
            current = driveToBay(current, anchor, route);
        }
    }
    // Once every route's road is down, so that a long lead-in keeps clear of all of them.
    for (size_t r = 0; r < routes.size(); ++r) {
        const auto first = std::find(startAnchors.begin(), startAnchors.end(), startAnchors[r]);
        if (first != startAnchors.begin() + long(r)) {
            net_.routes[r].leadIn = net_.routes[size_t(first - startAnchors.begin())].leadIn;
            continue;
        }
        net_.routes[r].leadIn = clearBehind(routes[r].start, kStationRoad) ? kStationRoad : kLeadIn;
        addLeadIn(routes[r].start, net_.routes[r].leadIn);
    }
    // Last, so that every street keeps clear of all the routes' roads.
    for (size_t r = 0; r < routes.size(); ++r)
        for (const SideStreetInput& side : routes[r].sideStreets) {
            const bool start = side.place <= 0 || size_t(side.place) > net_.routes[r].stops.size();
            addSideStreet(int(r), start ? 0 : side.place, start ? routes[r].start : net_.routes[r].stops[size_t(side.place - 1)].lane);
        }
}

void RoadGraph::restore(RoadNetwork network) {
    *this = RoadGraph();
    net_ = std::move(network);
    for (size_t id = 0; id < net_.segments.size(); ++id) indexSegment(int(id));
}

// The longest straight street along the place's heading that lies a station
// road's gap clear of every other road and passes the place, near enough to a
// bus road running alongside that no building fits in between; none where no
// such street is long enough.
void RoadGraph::addSideStreet(int route, int placeIndex, GroundPose place) {
    net_.sideStreets.push_back({route, placeIndex, -1});
    const Vec3 along = groundDirection(place.heading), left = groundLeft(place.heading);
    float bestFrom = 0, bestTo = 0, bestOffset = 0;
    for (float offset : kSideStreetOffsets) {
        const Vec3 axis = toVec(place) + left * offset;
        auto clearAt = [&](float t) { return clearAlong(axis, along, t, t, kStationRoadGap); };
        for (float t = -kSideStreetReach; t <= kSideStreetReach;) {
            if (!clearAt(t)) {
                t += kSampleStep;
                continue;
            }
            const float from = t;
            while (t <= kSideStreetReach && clearAt(t)) t += kSampleStep;
            const float to = t - kSampleStep;
            const bool passes = from < kSideStreetPass && to > -kSideStreetPass;
            if (passes && to - from > bestTo - bestFrom) bestFrom = from, bestTo = to, bestOffset = offset;
        }
    }
    if (bestTo - bestFrom < kMinSideStreet) return;
    const Vec3 start = toVec(place) + left * (bestOffset - kAxisOffset) + along * bestFrom;
    const GroundPose from{start.x, start.z, place.heading};
    const float length = bestTo - bestFrom;
    nodes_.push_back(from);
    nodes_.push_back(advancePose(from, length));
    net_.edges.push_back({int(nodes_.size() - 2), int(nodes_.size() - 1), false, straightSamples(from, length), length});
    addSegments(net_.edges.back());
    net_.sideStreets.back().edge = int(net_.edges.size() - 1);
}

// Is the carriageway whose axis runs from `axis` along `direction`, from `first`
// to `last` metres, `gap` clear of every road and paved area laid so far?
bool RoadGraph::clearAlong(Vec3 axis, Vec3 direction, float first, float last, float gap) const {
    const float reach = halfWidthOf(0) + gap;
    for (float along = first; along <= last; along += kSampleStep)
        if (clearance(axis + direction * along, reach + kGridCell) < reach) return false;
    return true;
}

void RoadGraph::addSegments(const RoadEdge& edge) {
    auto axis = [&](const LaneSample& s) { return toVec(s.pose) + groundLeft(s.pose.heading) * kAxisOffset; };
    size_t i = 0;
    while (i + 1 < edge.samples.size()) {
        const LaneSample& a = edge.samples[i];
        size_t j = i + 1;
        const bool straight = edge.samples[j].curvature == 0;
        if (straight)
            while (j + 1 < edge.samples.size() && edge.samples[j + 1].curvature == 0 &&
                   distance2d(toVec(a.pose), toVec(edge.samples[j + 1].pose)) <= kMaxStraightPiece)
                ++j;
        net_.segments.push_back({axis(a), axis(edge.samples[j]), halfWidthOf(edge.samples[j].curvature)});
        indexSegment(int(net_.segments.size() - 1));
        i = j;
    }
}

// The bus stands on its start with most of its body behind it: the road reaches
// back at least a bus length from every start.
void RoadGraph::addLeadIn(GroundPose start, float length) {
    const Vec3 axis = groundLeft(start.heading) * kAxisOffset;
    const Vec3 from = toVec(advancePose(start, -length)) + axis, to = toVec(start) + axis;
    net_.segments.push_back({from, to, halfWidthOf(0)});
    net_.leadIns.push_back(net_.segments.back());
    indexSegment(int(net_.segments.size() - 1));
}

// Is the ground behind the start, beyond its station's pad, clear of every road
// and paved area laid so far?
bool RoadGraph::clearBehind(GroundPose start, float length) const {
    const Vec3 axis = toVec(start) + groundLeft(start.heading) * kAxisOffset;
    return clearAlong(axis, -groundDirection(start.heading), kPadHalfSize + halfWidthOf(0) + kStationRoadGap, length, kStationRoadGap);
}

void RoadGraph::indexSegment(int id) {
    const RoadSegment& s = net_.segments[size_t(id)];
    const float r = s.halfWidth;
    const int x0 = int(std::floor((std::min(s.a.x, s.b.x) - r) / kGridCell));
    const int x1 = int(std::floor((std::max(s.a.x, s.b.x) + r) / kGridCell));
    const int z0 = int(std::floor((std::min(s.a.z, s.b.z) - r) / kGridCell));
    const int z1 = int(std::floor((std::max(s.a.z, s.b.z) + r) / kGridCell));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) grid_[{x, z}].push_back(id);
}

template <class F>
void RoadGraph::eachCellNear(Vec3 p, float reach, F&& each) const {
    const int x0 = int(std::floor((p.x - reach) / kGridCell)), x1 = int(std::floor((p.x + reach) / kGridCell));
    const int z0 = int(std::floor((p.z - reach) / kGridCell)), z1 = int(std::floor((p.z + reach) / kGridCell));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            if (auto it = grid_.find({x, z}); it != grid_.end()) each(it->second);
}

void RoadGraph::segmentsNear(Vec3 p, float reach, std::vector<int>& out) const {
    out.clear();
    eachCellNear(p, reach, [&](const std::vector<int>& ids) { out.insert(out.end(), ids.begin(), ids.end()); });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

float RoadGraph::clearance(Vec3 p, float reach) const {
    float best = reach;
    // A segment in two cells is measured twice, to the same least distance.
    eachCellNear(p, reach, [&](const std::vector<int>& ids) {
        for (int id : ids) {
            const RoadSegment& s = net_.segments[size_t(id)];
            best = std::min(best, pointSegmentDistance(p, s.a, s.b) - s.halfWidth);
        }
    });
    for (const PavedArea& a : net_.paved) {
        const float dx = std::abs(p.x - a.x) - a.halfSize, dz = std::abs(p.z - a.z) - a.halfSize;
        const float outside = std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
        best = std::min(best, outside > 0 ? outside : std::max(dx, dz));
    }
    return best;
}

bool RoadGraph::onRoad(Vec3 p, float margin) const { return clearance(p, margin + 10) <= -margin; }

LanePath RoadGraph::routePath(int route) const {
    LanePath out;
    std::vector<bool> bay;
    for (int id : net_.routes[size_t(route)].edges) {
        const RoadEdge& e = net_.edges[size_t(id)];
        for (size_t k = out.empty() ? 0 : 1; k < e.samples.size(); ++k) {
            const LaneSample& s = e.samples[k];
            const float corner = s.curvature > 0 ? std::sqrt(kLateralAccel / s.curvature) : kStraightSpeed;
            out.push_back({toVec(s.pose), s.pose.heading, std::min(corner, e.bay ? kBaySpeed : kStraightSpeed)});
        }
    }
    // Slow down ahead of corners and bays, and pick up speed gently after them.
    for (size_t i = out.size(); i-- > 1;) {
        const float ds = distance2d(out[i].position, out[i - 1].position);
        out[i - 1].speed = std::min(out[i - 1].speed, std::sqrt(out[i].speed * out[i].speed + 2 * kSpeedChange * ds));
    }
    for (size_t i = 1; i < out.size(); ++i) {
        const float ds = distance2d(out[i].position, out[i - 1].position);
        out[i].speed = std::min(out[i].speed, std::sqrt(out[i - 1].speed * out[i - 1].speed + 2 * kSpeedChange * ds));
    }
    return out;
}

LanePath RoadGraph::lanePath(int route, Vec3 from, Vec3 to) const {
    const LanePath full = routePath(route);
    if (full.size() < 2) return full;
    // The first pass of the lane near the point, not a later one: routes that
    // come back the same way (shared corridors, turnarounds) pass some places twice.
    auto nearestFrom = [&](Vec3 p, size_t first) {
        size_t best = first;
        float bestD = std::numeric_limits<float>::max();
        auto distanceAt = [&](size_t i) { return pointSegmentDistance(p, full[i].position, full[i + 1].position); };
        for (size_t i = first; i + 1 < full.size(); ++i) {
            float d = distanceAt(i);
            if (d < kFirstPassReach) {
                while (i + 2 < full.size() && distanceAt(i + 1) <= d) d = distanceAt(++i);
                return i;
            }
            if (d < bestD) bestD = d, best = i;
        }
        return best;
    };
    auto projected = [&](Vec3 p, size_t i) {
        float t = 0;
        pointSegmentDistance(p, full[i].position, full[i + 1].position, &t);
        LanePoint lp = full[i];
        lp.position = full[i].position + (full[i + 1].position - full[i].position) * t;
        return lp;
    };
    const size_t i0 = nearestFrom(from, 0);
    const size_t i1 = nearestFrom(to, i0);
    LanePath out{projected(from, i0)};
    for (size_t i = i0 + 1; i <= i1; ++i) out.push_back(full[i]);
    out.push_back(projected(to, i1));
    return out;
}

}  // namespace cb
