#include "world/night_lights.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "world/materials.h"

namespace cb {

namespace {

constexpr uint64_t kWindowSeed = 0x6e696768;  // the same lit windows every run
constexpr float kLampArm = 1.9f;              // metres from the pole to the lamp head, as the city draws it
constexpr float kLampPoolRadius = 10;         // metres
constexpr float kShopPoolRadius = 5;          // metres
constexpr float kShopPoolOut = 3;             // metres in front of the facade
constexpr float kFloorHeight = 3.2f;          // metres
constexpr float kShopWindowBottom = 0.6f, kShopWindowHeight = 1.9f;  // metres
constexpr float kWindowHeight = 1.3f;         // metres
constexpr float kGlassOut = 0.03f;            // metres proud of the wall, so the wall never shows through
constexpr float kLitShare = 0.35f;            // of the upper floors' windows
constexpr float kRoadLook = 30;               // metres: how far a facade looks for its road

// Lamp kinds 0 and 1 glow with alpha 0.31 and 1 at night: the pools come out alike.
const Vec3 kLampPoolColour[2] = {{1.45f, 1.1f, 0.62f}, {0.5f, 0.46f, 0.28f}};
const Vec3 kShopPoolColour{0.42f, 0.34f, 0.2f};
constexpr Color kGlassDay{0.16f, 0.2f, 0.26f, 1};
constexpr Color kGlassNight{1.0f, 0.76f, 0.42f, 1};  // emission at full strength

Vec3 axisOf(float heading) { return {std::sin(glm::radians(heading)), 0, std::cos(glm::radians(heading))}; }

LightPools& poolSet(Scene& scene, GameObject& root, const char* name, Material& switchedBy) {
    LightPools& pools = scene.createObject(name, &root).addComponent<LightPools>();
    pools.switchedBy = &switchedBy;
    return pools;
}

// The side (+1 or -1 along the building's x axis) whose facade faces the road.
float roadSide(const CityLayout& city, const Building& b, Vec3 x) {
    const float out = b.size.x / 2 + 1;
    return city.roads.clearance(b.centre + x * out, kRoadLook) <= city.roads.clearance(b.centre - x * out, kRoadLook)
               ? 1.0f
               : -1.0f;
}

void addWindows(const Building& b, float side, Vec3 x, Vec3 z, Material& glass, TiledMeshes& meshes, Random& random) {
    MeshBatch& batch = meshes.at(b.centre, glass);
    auto face = [&](float s) { return b.centre + x * (s * (b.size.x / 2 + kGlassOut)); };
    batch.addPanel(face(side) + Vec3(0, kShopWindowBottom + kShopWindowHeight / 2, 0), x * side, b.size.z * 0.8f,
                   kShopWindowHeight);
    const int floors = int((b.size.y - kFloorHeight) / kFloorHeight);
    for (int f = 1; f <= floors; ++f)
        for (float s : {side, -side}) {
            if (random.range(0.0f, 1.0f) > kLitShare) continue;
            const float width = b.size.z * random.range(0.15f, 0.4f);
            const float along = random.range(-0.5f, 0.5f) * (b.size.z - width);
            const Vec3 at = face(s) + z * along + Vec3(0, float(f) * kFloorHeight + 0.9f + kWindowHeight / 2, 0);
            batch.addPanel(at, x * s, width, kWindowHeight);
        }
}

}  // namespace

NightLightMaterials nightLightMaterials(Assets& assets) {
    Material& glass = surfaceMat(assets, "window", kGlassDay);
    glass.emission = kGlassNight;
    glass.switchedBy = &streetLightMat2(assets);
    return {{&streetLightMat(assets), &streetLightMat2(assets)}, &glass};
}

void addNightLights(Scene& scene, GameObject& root, const CityLayout& city, const NightLightMaterials& m,
                    TiledMeshes& meshes) {
    LightPools* lamps[2] = {&poolSet(scene, root, "LampPools0", *m.lamps[0]),
                            &poolSet(scene, root, "LampPools1", *m.lamps[1])};
    LightPools& shops = poolSet(scene, root, "ShopPools", *m.lamps[1]);
    // Left empty in a scene nothing draws: finding each facade's road side is most of the work.
    if (!scene.engine().config().drawn) return;
    for (const StreetLamp& l : city.lamps) {
        const int kind = l.kind == 0 ? 0 : 1;
        lamps[kind]->pools.push_back({l.position + axisOf(l.heading) * kLampArm, kLampPoolRadius, kLampPoolColour[kind]});
    }
    Random random(kWindowSeed);
    for (const Building& b : city.buildings) {
        const Vec3 x = axisOf(b.heading + 90), z = axisOf(b.heading);
        const float side = roadSide(city, b, x);
        addWindows(b, side, x, z, *m.glass, meshes, random);
        shops.pools.push_back({b.centre + x * (side * (b.size.x / 2 + kShopPoolOut)), kShopPoolRadius, kShopPoolColour});
    }
}

}  // namespace cb
