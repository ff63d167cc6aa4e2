// The scenery that lines the city's roads: kerbs and pavements, buildings, street
// lights, trees and the stops' shelters. Everything is placed by walking each road
// edge in order and keeping what clears the roads, the stops and what was placed
// before, from one fixed seed: the same scenery on every run.
#pragma once

#include <span>
#include <vector>

#include "world/city_layout.h"

namespace cb {

// The stop bays of the city's routes, one per lane point (routes may share one).
struct StopBays {
    std::vector<KerbPiece> stretches;  // the straight bay, from before the stop's lane point to after it
    std::vector<GroundPose> lanes;     // the lane point and travel heading at each stop
    // Metres from `p` to the nearest bay's stretch.
    float distanceTo(Vec3 p) const;
};

StopBays stopBaysOf(const RoadGraph& roads);

// Lines the roads of `city` (built already) with scenery; trees and street lights
// keep clear of the stop markers of `routes`.
void placeScenery(CityLayout& city, std::span<const RouteInput> routes, const StopBays& bays);

// Takes away the street lights, trees and shelters a car placed at one of the
// traffic loops' spawners could see with its sensor (run after the loops).
void clearSpawnerSightlines(CityLayout& city);

}  // namespace cb
