// Where a traffic spawner may stand, and what a driver sees of its cars: rules
// every loop's spawners keep, whatever road the loop drives.
#pragma once

#include "platform/core/math.h"
#include "world/city_layout.h"

namespace cb {

inline constexpr float kSpawnerJunctionClearance = 60;  // metres from a spawner to a junction centre

// Does a building's footprint stand on the ground segment a-b? (Buildings are
// taller than a car and a bus, so a footprint in between hides one from the other.)
bool buildingBetween(const CityLayout& city, Vec3 a, Vec3 b);

// A placed car keeps its old heading and, if it went into the pool held, its
// hold: facing a building within its sensor's reach it would stand there for
// good, across the road. Spawners stand where no facade is that near.
bool buildingInSensorReach(const CityLayout& city, Vec3 p);

// A spawner places a car every period while the bus is in its window: by a
// junction that is a stream across the bus's way just as it gets there.
bool nearJunction(const CityLayout& city, Vec3 p);

}  // namespace cb
