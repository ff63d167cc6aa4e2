// Builds the city of the driving scene (see city.h).
#include "world/city.h"

#include <string>

#include "platform/engine.h"
#include "platform/meshes.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "world/materials.h"

namespace cb {

namespace {

constexpr float kGroundSize = 16000;  // metres: covers the whole route area with margin

GameObject& buildSun(Scene& scene) {
    GameObject& sun = scene.createObject("Sun");
    sun.setLocalEulerAngles({50, -30, 0});
    sun.addComponent<Light>().type = LightType::directional;
    return sun;
}

void buildGround(Scene& scene) {
    Assets& assets = scene.engine().assets();
    GameObject& ground = scene.createObject("Ground");
    ground.setLocalPosition({0, -0.02f, 0});
    ground.setLocalScale({kGroundSize, 1, kGroundSize});
    MeshRenderer& r = ground.addComponent<MeshRenderer>();
    r.mesh = &unitPlane(assets);
    r.material = &surfaceMat(assets, "grass", {0.33f, 0.45f, 0.25f, 1});
    r.castShadows = false;
}

}  // namespace

CityParts buildCity(Scene& scene) {
    CityParts parts;
    buildGround(scene);
    parts.sun = &buildSun(scene);
    GameObject& rotalarRoot = scene.createObject("Rotalar");
    for (int i = 0; i < kRotalarGroupCount; ++i)
        parts.rotalar.push_back(&scene.createObject("Rota" + std::to_string(i), &rotalarRoot));
    GameObject& naviRoot = scene.createObject("NaviRenderer");
    for (int i = 0; i < kNaviRendererCount; ++i) {
        GameObject& navi = scene.createObject("Navi" + std::to_string(i), &naviRoot);
        navi.setLayer(kLayerMap);
        navi.setActive(false);
        parts.naviRenderer.push_back(&navi);
    }
    return parts;
}

}  // namespace cb
