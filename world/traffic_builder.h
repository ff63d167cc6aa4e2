// Road traffic for a scene: the settings object with its pool of traffic cars,
// closed traffic paths along right-hand lane centre lines, and spawners on their
// waypoints. The city and the traffic loop fixture lay their traffic through these.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace cb {

class Scene;
class TrafikAyar;
class RotaOlusturucu;
class AracOlustur;

// The spawn window and period every spawner copies from the settings.
inline constexpr float kTrafficMinimumUzaklik = 60;   // metres from a spawner to the bus
inline constexpr float kTrafficMaximumUzaklik = 150;  // metres
inline constexpr int kTrafficOlusturmaSuresi = 1;     // whole seconds: cars spawn only on the oncoming lanes, so often

// How far a traffic car's sensor reaches from the car's centre, whichever body it
// has, in metres (`trafficSensorReach`), and the ray's height above the road: a car
// comes out of the pool still held if it was held going in, and a held car whose
// ray sees something that neither holds nor frees it (a building) stands for good.
float trafficSensorReach();
inline constexpr float kTrafficSensorHeight = 0.7f;  // metres: meets car bodies, the bus and red-light boxes

// The one settings object of a scene, with `poolSize` inactive traffic cars of
// several body types and colours in its pool (the same cars, in the same order,
// on every run).
TrafikAyar& buildTrafficSettings(Scene& scene, int poolSize);

// A closed path through `waypoints` (world positions, metres) in driving order:
// cars drive from the last one back to the first.
RotaOlusturucu& buildTrafficPath(Scene& scene, const std::vector<Vec3>& waypoints);

// Makes waypoint `waypointIndex` of `path` a spawner that places cars of `settings`' pool.
AracOlustur& buildSpawner(Scene& scene, RotaOlusturucu& path, int waypointIndex, TrafikAyar& settings);

}  // namespace cb
