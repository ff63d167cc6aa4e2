// The templates of the route catalogue and the bus's passengers: the stop marker,
// the three stop triggers ("Durak", "Durakindir", "Durakson"), the finish marker
// with its trigger, the trip-end screen (bitis) and its result panel, the two
// waiting-passenger templates ("FemaleYolcu", "MaleYolcu") with their walk, and
// the seated and alighting figures. fitRouteCatalogue wires them, the bus's signs
// and the city's groups and map drawings into one bus's Hatlar.
#pragma once

#include <array>

#include "platform/core/scene.h"

namespace cb {

class Hatlar;
struct BusParts;
struct CityParts;

struct TripTemplates {
    GameObject* isaret = nullptr;         // stop marker
    GameObject* durakcollider = nullptr;  // boarding-stop trigger
    GameObject* durakindir = nullptr;     // alighting-stop trigger
    GameObject* durakson = nullptr;       // last-stop trigger
    GameObject* finish = nullptr;         // finish marker with bitis
    std::array<GameObject*, 2> passengers{};  // waiting passengers: female, male
    GameObject* seatedFemale = nullptr;
    GameObject* seatedMale = nullptr;
    std::array<GameObject*, 2> alighting{};   // alighting figures
};

// Stop trigger volume in the marker's frame (x along the travel, z towards the
// road): it covers the kerb lane beside the sign and reaches the bus body.
inline constexpr Vec3 kStopTriggerCentre{-3, 1.5f, 3.25f};  // metres
inline constexpr Vec3 kStopTriggerSize{16, 3, 3.5f};        // metres
inline constexpr Vec3 kFinishTriggerSize{20, 4, 20};        // metres

TripTemplates buildTripTemplates(Scene& scene);

// Sets every field of `hatlar` (signs, groups, drawings, templates) and the bus's
// seated and alighting figure templates.
void fitRouteCatalogue(Scene& scene, Hatlar& hatlar, const BusParts& bus, const CityParts& city,
                       const TripTemplates& templates);

}  // namespace cb
