// The city of the driving scene: roads, kerbs, buildings, street furniture,
// traffic lights, traffic paths and the car pool, the sun, and the route
// catalogue's scene groups. Everything is generated in code from the route data
// with a fixed seed, so the same city appears on every run.
#pragma once

#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace cb {

class Scene;

inline constexpr int kRotalarGroupCount = 10;

struct CityParts {
    // What each route switches on (its part of the city's traffic and furniture).
    RefList<GameObject> rotalar;
    // One drawing per route on the map layer, inactive until its route starts.
    RefList<GameObject> naviRenderer;
    GameObject* sun = nullptr;
};

CityParts buildCity(Scene& scene);

}  // namespace cb
