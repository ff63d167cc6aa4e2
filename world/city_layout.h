// The generated city as plain data: the road network plus everything that lines
// it (kerbs, pavements, buildings, trees, street lights, shelters), the signalised
// junctions and the traffic loops. One fixed seed, routes visited in catalogue
// order: the same city on every run and every machine.
//
// No engine objects here: world/city.cpp turns the layout into scene objects, and
// the world check and the map image read it directly.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "world/road_graph.h"
#include "world/traffic_light_builder.h"

namespace cb {

struct Building {
    Vec3 centre;     // footprint centre on the ground, metres
    Vec3 size;       // metres: x across the road, y up, z along it
    float heading;   // degrees
    int colour;      // index into the city palette
};

struct KerbPiece {
    Vec3 a, b;  // ends on the ground, metres
};

inline constexpr Vec3 kLampPoleSize{0.2f, 8, 0.2f};  // metres
inline constexpr Vec3 kShelterSize{4.2f, 2.62f, 2.0f};  // metres: along the kerb, up to the roof, deep

struct StreetLamp {
    Vec3 position;  // foot of the pole, metres
    float heading;  // degrees: the arm reaches over the road
    int kind;       // 0 or 1: which of the two street-light materials
};

struct Tree {
    static constexpr float kCrownHeading = 45;  // degrees

    Vec3 position;  // metres
    float height;   // metres

    Vec3 trunkSize() const { return {0.35f, height * 0.45f, 0.35f}; }
    float crownBase() const { return height * 0.4f; }  // metres above the ground
    Vec3 crownSize() const { return {2.6f, height * 0.6f, 2.6f}; }
};

struct Shelter {
    Vec3 position;  // metres
    float heading;  // degrees: facing the road
};

struct Junction {
    Vec3 centre;  // metres
    int approaches = 0;
};

struct TrafficLoop {
    std::vector<Vec3> waypoints;  // closed: the last drives back to the first
    std::vector<int> spawners;    // waypoint indices
    int group = -1;               // Rotalar entry that switches it on; -1: always on
};

struct CityLayout {
    RoadGraph roads;
    std::vector<KerbPiece> kerbs;
    std::vector<KerbPiece> pavements;  // pavement strips, outer edge of the kerb to the building line
    std::vector<Building> buildings;
    std::vector<StreetLamp> lamps;
    std::vector<Tree> trees;
    std::vector<Shelter> shelters;
    std::vector<Junction> junctions;
    std::vector<LightGroupLayout> lightGroups;
    std::vector<TrafficLoop> trafficLoops;
};

inline constexpr int kBuildingPalette = 6;
inline constexpr float kKerbHeight = 0.15f;     // metres
inline constexpr float kKerbWidth = 0.3f;       // metres
inline constexpr float kPavementWidth = 4.0f;   // metres beyond the kerb
inline constexpr float kRedBoxStopClearance = 20;  // metres from a red-light box to any stop bay
inline constexpr float kRedBoxSpacing = 28;        // metres between boxes on one lane: the 18 m bus and room
// Traffic loops keep these distances (world check and generator share them).
inline constexpr float kOncomingClearance = 3.0f;  // metres between lanes driven in opposite directions (a
                                                   // 1.9 m car and a 2.55 m bus pass with room to spare)
inline constexpr float kTurnRoundStopClearance = 25;      // metres from a loop's turn-round to any stop trigger
inline constexpr float kTurnRoundJunctionClearance = 30;  // metres from a loop's turn-round to a junction centre
inline constexpr float kTurnRoundRedBoxClearance = 25;    // metres from a loop's turn-round to a red-light box
inline constexpr float kCrossingStopClearance = 20;       // metres from a loop crossing a bus lane to any stop trigger

// Where the ground segments a-b and c-d cross (y ignored), as fractions t along
// a-b and u along c-d, each in [0, 1).
bool segmentsCross(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float& t, float& u);

// Does the ground segment a-b (y ignored) pass through the building's footprint?
bool crossesFootprint(Vec3 a, Vec3 b, const Building& building);

// The city of the eleven routes.
const CityLayout& cityLayout();
// A city for any set of routes (tests use small ones).
CityLayout generateCity(std::span<const RouteInput> routes, std::span<const std::vector<int>> routeGroups);

}  // namespace cb
