// The city's light at night, built with the city: pools of light on the road
// under every street lamp and on the pavement in front of the shop windows
// (LightPools, switched by the street lamp materials), and the buildings' glass:
// shop windows on the ground floor and some windows above, dark glass by day and
// lit at night.
#pragma once

#include "world/city_layout.h"
#include "world/city_mesh.h"

namespace cb {

class Assets;
class GameObject;
class Material;
class Scene;

struct NightLightMaterials {
    Material* lamps[2];  // the street lamp materials, by lamp kind
    Material* glass;     // windows, lit as the second lamp material is
};

NightLightMaterials nightLightMaterials(Assets& assets);
void addNightLights(Scene& scene, GameObject& root, const CityLayout& city, const NightLightMaterials& m,
                    TiledMeshes& meshes);

}  // namespace cb
