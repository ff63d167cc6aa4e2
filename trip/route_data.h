// The route catalogue's data: the eleven city routes with their signs, start
// poses, scene groups and stop rows in driving order.
//
// Pure data, no engine dependency beyond the vector type: the route catalogue
// (Hatlar) lays a route out from it, and the city builder uses the same rows to
// put roads, kerbs and bays under the stops. Coordinates are world metres (x, z),
// headings degrees about the vertical axis.
#pragma once

#include <span>
#include <string_view>

#include "platform/core/math.h"

namespace cb {

enum class StopKind { boarding, alighting, lastStop, finish };

// A passenger draw [from, to): the passenger loop keeps creating passengers while
// its count is below a fresh draw from this range. to == 0 means no passengers.
struct PassengerDraw {
    int from = 0;
    int to = 0;
    constexpr bool any() const { return to != 0; }
};
inline constexpr PassengerDraw kNoPassengers{};

struct RouteStop {
    StopKind kind;
    float x;    // world metres
    float z;    // world metres
    float yaw;  // degrees; the marker faces across the road from the kerb
    PassengerDraw passengers;
};

struct RouteData {
    std::string_view name;       // the route operation's name ("h105")
    int catalogueIndex;          // index of its map drawing
    std::string_view frontText;  // front sign, trailing spaces included
    std::string_view number;     // back and side signs
    std::string_view gpsText;
    Vec3 startPosition;          // the bus's local position, metres
    float startHeading;          // degrees
    std::span<const int> groups; // scene groups switched on, in order
    std::span<const RouteStop> stops;  // driving order; the finish is always last
};

// Where the bus stands at the route's start: the table's start heights are how
// high its bus's origin rests above the road, while ours have their origin where
// the wheels touch the road (their springs are set for it), so the start is the
// table's ground point, and the bus is at rest there from the first step.
Vec3 startOnRoad(const RouteData& route);

// All eleven routes, by catalogue index.
std::span<const RouteData> routeCatalogue();
// The route with this operation name, or null.
const RouteData* findRoute(std::string_view name);

}  // namespace cb
