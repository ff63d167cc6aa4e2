// The test ground: flat ground, a sun, and bus 0 live at the origin facing +z with
// the chase camera behind it. Tests, benchmarks and automation scripts drive on it.
#include "platform/render/meshes.h"
#include "platform/core/scene.h"
#include "world/bus_builder.h"
#include "world/materials.h"
#include "world/scene_builders.h"

namespace cb {

void buildTestGroundScene(Scene& scene) {
    Assets& assets = scene.engine().assets();
    GameObject& ground = scene.createObject("Ground");
    addShape(scene, ground, unitPlane(assets), surfaceMat(assets, "ground.asphalt", {0.32f, 0.33f, 0.35f, 1}),
             Vec3(0), Vec3(2000, 1, 2000));
    GameObject& sun = scene.createObject("Sun");
    sun.setEulerAngles(Vec3(50, -30, 0));
    sun.addComponent<Light>().type = LightType::directional;
    scene.renderSettings().skybox = &skyClearMat(assets);
    GameObject& camera = buildChaseCamera(scene);
    buildBus(scene, 0, camera).root->setActive(true);
}

}  // namespace cb
