// Builds the city of the driving scene from the generated layout (city_layout.h):
// merged static meshes per tile, box colliders for kerbs, buildings and street
// furniture as they are drawn, traffic lights, traffic loops with their spawners
// and the car pool, the route groups and the route drawings of the map.
#include "world/city.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/meshes.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "traffic/rota_olusturucu.h"
#include "trip/route_data.h"
#include "world/city_layout.h"
#include "world/city_mesh.h"
#include "world/materials.h"
#include "world/night_lights.h"
#include "world/traffic_builder.h"
#include "world/traffic_light_builder.h"

namespace cb {

namespace {

constexpr float kGroundSize = 16000;     // metres: covers the whole route area with margin
// Every car of the pool ends up within 230 m of the bus (farther ones go back to
// it), so the pool is the traffic a driver meets. With the side streets' loops
// 32 keep every start and stop in sight of cars and the bus's own lane busy
// enough that a careless driver still runs into some.
constexpr int kTrafficPoolSize = 32;
constexpr float kNaviWidth = 8;          // metres, as the map camera sees the route
constexpr float kNaviHeight = 0.5f;      // metres above the road
constexpr size_t kNaviStretchQuads = 24;  // route segments per culled stretch of the drawing
constexpr float kDetailDistance = 350;   // metres

struct Palette {
    Material* asphalt;
    Material* pavement;
    Material* kerb;
    Material* marking;
    Material* pole;
    Material* trunk;
    Material* leaves;
    Material* shelter;
    Material* buildings[kBuildingPalette];
    Material* lamps[2];
};

Palette palette(Assets& a) {
    Palette p{};
    p.asphalt = &surfaceMat(a, "asphalt", {0.2f, 0.2f, 0.22f, 1});
    p.pavement = &surfaceMat(a, "pavement", {0.62f, 0.6f, 0.56f, 1});
    p.kerb = &surfaceMat(a, "kerb", {0.78f, 0.77f, 0.74f, 1});
    p.marking = &surfaceMat(a, "marking", {0.92f, 0.92f, 0.88f, 1});
    p.pole = &surfaceMat(a, "pole", {0.35f, 0.37f, 0.4f, 1});
    p.trunk = &surfaceMat(a, "trunk", {0.36f, 0.25f, 0.15f, 1});
    p.leaves = &surfaceMat(a, "leaves", {0.2f, 0.42f, 0.18f, 1});
    p.shelter = &surfaceMat(a, "shelter", {0.25f, 0.45f, 0.6f, 1});
    const Color walls[kBuildingPalette] = {{0.82f, 0.76f, 0.64f, 1}, {0.7f, 0.45f, 0.35f, 1}, {0.6f, 0.63f, 0.68f, 1},
                                           {0.88f, 0.86f, 0.8f, 1},  {0.55f, 0.5f, 0.42f, 1}, {0.74f, 0.66f, 0.5f, 1}};
    for (int i = 0; i < kBuildingPalette; ++i)
        p.buildings[i] = &surfaceMat(a, ("building" + std::to_string(i)).c_str(), walls[i]);
    p.lamps[0] = &streetLightMat(a);
    p.lamps[1] = &streetLightMat2(a);
    return p;
}

void addRoads(const CityLayout& city, const Palette& p, TiledMeshes& meshes, TiledMeshes& detail) {
    for (const RoadEdge& e : city.roads.edges())
        for (size_t i = 1; i < e.samples.size(); ++i) {
            const LaneSample& s0 = e.samples[i - 1];
            const LaneSample& s1 = e.samples[i];
            auto side = [&](const LaneSample& s, float sign) {
                const Vec3 left = groundLeft(s.pose.heading);
                return toVec(s.pose) + left * (kAxisOffset + sign * halfWidthOf(s1.curvature));
            };
            const Vec3 mid = (toVec(s0.pose) + toVec(s1.pose)) * 0.5f;
            meshes.at(mid, *p.asphalt).addStrip({side(s0, 1), side(s1, 1)}, {side(s0, -1), side(s1, -1)}, 0);
            // Dashed line between the kerb lane and the next one.
            if (i % 2 == 0) {
                auto lineAt = [&](const LaneSample& s) { return toVec(s.pose) + groundLeft(s.pose.heading) * (kLaneWidth / 2); };
                detail.at(mid, *p.marking).addRibbon({lineAt(s0), lineAt(s1)}, 0.15f, 0.01f);
            }
        }
    for (const RoadSegment& s : city.roads.leadIns()) {
        const Vec3 d = glm::normalize(s.b - s.a);
        const Vec3 side = Vec3(-d.z, 0, d.x) * s.halfWidth;
        meshes.at(s.b, *p.asphalt).addStrip({s.a + side, s.b + side}, {s.a - side, s.b - side}, 0);
    }
    for (const PavedArea& a : city.roads.pavedAreas()) {
        const float h = a.halfSize;
        meshes.at({a.x, 0, a.z}, *p.asphalt).addStrip({{a.x - h, 0, a.z - h}, {a.x - h, 0, a.z + h}},
                                                      {{a.x + h, 0, a.z - h}, {a.x + h, 0, a.z + h}}, 0.002f);
    }
}

// A solid box standing on the ground, `size` in the frame turned by `heading`.
// The collider groups sit untransformed at the origin, so the box's own pose is
// its world pose: some eleven thousand of them need no parent matrix inverted.
void addSolid(Scene& scene, GameObject& parent, const char* name, Vec3 base, Vec3 size, float heading) {
    GameObject& c = scene.createObject(name, &parent);
    c.setLocalPosition(base + Vec3(0, size.y / 2, 0));
    c.setLocalRotation(fromEuler({0, heading, 0}));
    c.addComponent<BoxCollider>().size = size;
}

// Every kerb piece is solid, the short ones round the corners too: the wheels
// climb its 15 cm, and nothing else reaches down to it.
void addKerbs(Scene& scene, GameObject& root, const CityLayout& city, const Palette& p, TiledMeshes& meshes,
              TiledMeshes& detail) {
    GameObject& colliders = scene.createObject("KerbColliders", &root);
    for (const KerbPiece& k : city.kerbs) {
        const Vec3 mid = (k.a + k.b) * 0.5f;
        const float heading = headingOf(k.b - k.a);
        const Vec3 size{kKerbWidth, kKerbHeight, std::hypot(k.b.x - k.a.x, k.b.z - k.a.z) + 0.05f};
        detail.at(mid, *p.kerb).addBox(mid, size, heading);
        addSolid(scene, colliders, "Kerb", mid, size, heading);
    }
    for (const KerbPiece& k : city.pavements)
        meshes.at((k.a + k.b) * 0.5f, *p.pavement).addRibbon({k.a, k.b}, kPavementWidth, 0.01f);
}

void addBuildings(Scene& scene, GameObject& root, const CityLayout& city, const Palette& p, TiledMeshes& meshes) {
    GameObject& colliders = scene.createObject("BuildingColliders", &root);
    for (const Building& b : city.buildings) {
        meshes.at(b.centre, *p.buildings[b.colour]).addBox(b.centre, b.size, b.heading);
        addSolid(scene, colliders, "Building", b.centre, b.size, b.heading);
    }
}

// Street furniture is solid where it is drawn within the bus's height: the lamp
// pole, the tree with its crown, the whole shelter. None carries a tag, so a bus
// that hits one counts no accident and the traffic sensors do not stop for it.
void addFurniture(Scene& scene, GameObject& root, const CityLayout& city, const Palette& p, TiledMeshes& detail) {
    GameObject& colliders = scene.createObject("FurnitureColliders", &root);
    for (const StreetLamp& l : city.lamps) {
        const Vec3 arm = groundDirection(l.heading);
        detail.at(l.position, *p.pole).addBox(l.position, kLampPoleSize, l.heading);
        detail.at(l.position, *p.pole).addBox(l.position + arm * 1.0f + Vec3(0, 7.8f, 0), {0.12f, 0.12f, 2.0f}, l.heading);
        detail.at(l.position, *p.lamps[l.kind]).addBox(l.position + arm * 1.9f + Vec3(0, 7.6f, 0), {0.4f, 0.2f, 0.7f}, l.heading);
        addSolid(scene, colliders, "LampPost", l.position, kLampPoleSize, l.heading);
    }
    for (const Tree& t : city.trees) {
        const Vec3 crownBase = t.position + Vec3(0, t.crownBase(), 0);
        detail.at(t.position, *p.trunk).addBox(t.position, t.trunkSize(), 0);
        detail.at(t.position, *p.leaves).addBox(crownBase, t.crownSize(), Tree::kCrownHeading);
        // The crown's collider reaches down to the ground: a bus roof under its
        // lower face would be pressed into the road and pinned there.
        const Vec3 crown = t.crownSize();
        addSolid(scene, colliders, "Tree", t.position, {crown.x, t.crownBase() + crown.y, crown.z}, Tree::kCrownHeading);
    }
    for (const Shelter& s : city.shelters) {
        const Vec3 back = -groundDirection(s.heading);
        const Vec3 size = kShelterSize;
        detail.at(s.position, *p.shelter).addBox(s.position + Vec3(0, size.y - 0.12f, 0), {size.x, 0.12f, size.z}, s.heading);
        detail.at(s.position, *p.shelter).addBox(s.position + back * 0.9f, {size.x - 0.2f, size.y - 0.12f, 0.08f}, s.heading);
        detail.at(s.position, *p.pole).addBox(s.position + back * 0.5f, {3.0f, 0.45f, 0.45f}, s.heading);
        addSolid(scene, colliders, "Shelter", s.position, size, s.heading);
    }
}

void addTraffic(Scene& scene, const CityLayout& city, const CityParts& parts) {
    TrafikAyar& settings = buildTrafficSettings(scene, kTrafficPoolSize);
    for (const TrafficLoop& loop : city.trafficLoops) {
        RotaOlusturucu& path = buildTrafficPath(scene, loop.waypoints);
        for (int index : loop.spawners) buildSpawner(scene, path, index, settings);
        if (loop.group >= 0) path.gameObject().setParent(parts.rotalar[size_t(loop.group)].get());
    }
}

void addRouteDrawings(Scene& scene, const CityLayout& city, CityParts& parts) {
    Assets& assets = scene.engine().assets();
    Material& ink = surfaceMat(assets, "navi", {0.1f, 0.55f, 1.0f, 1});
    ink.unlit = true;
    GameObject& root = scene.createObject("NaviRenderer");
    for (const RouteData& route : routeCatalogue()) {
        GameObject& navi = scene.createObject("Navi " + std::string(route.name), &root);
        navi.setLayer(kLayerMap);
        const std::string key = "city navi " + std::string(route.name);
        Mesh* mesh = assets.find<Mesh>(key);
        if (!mesh) {
            mesh = &assets.named<Mesh>(key, key);
            std::vector<Vec3> line;  // left empty for a scene nothing draws
            if (scene.engine().config().drawn)
                for (const LanePoint& lp : city.roads.routePath(route.catalogueIndex)) line.push_back(lp.position);
            MeshBatch ribbon;
            ribbon.addRibbon(line, kNaviWidth, kNaviHeight);
            // In stretches, so the small map draws only the one under it.
            for (size_t from = 0; from < ribbon.quadCount(); from += kNaviStretchQuads) {
                const MeshBatch stretch = ribbon.slice(from, kNaviStretchQuads);
                mesh->appendPart(stretch.vertices, stretch.indices);
            }
            mesh->computeBounds();
        }
        MeshRenderer& r = navi.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.material = &ink;
        r.castShadows = false;
        navi.setActive(false);
        parts.naviRenderer.push_back(&navi);
    }
}

GameObject& buildSun(Scene& scene) {
    GameObject& sun = scene.createObject("Sun");
    sun.setLocalEulerAngles({50, -30, 0});
    sun.addComponent<Light>().type = LightType::directional;
    return sun;
}

void buildGround(Scene& scene, GameObject& root) {
    Assets& assets = scene.engine().assets();
    GameObject& ground = scene.createObject("Ground", &root);
    ground.setLocalPosition({0, -0.02f, 0});
    ground.setLocalScale({kGroundSize, 1, kGroundSize});
    MeshRenderer& r = ground.addComponent<MeshRenderer>();
    r.mesh = &unitPlane(assets);
    r.material = &surfaceMat(assets, "grass", {0.33f, 0.45f, 0.25f, 1});
    r.castShadows = false;
}

}  // namespace

CityParts buildCity(Scene& scene) {
    const CityLayout& city = cityLayout();
    const Palette p = palette(scene.engine().assets());
    CityParts parts;
    GameObject& root = scene.createObject("City");
    buildGround(scene, root);
    // Kerbs, markings and street furniture are small: past kDetailDistance they
    // would cover a pixel or two, yet cost as many vertices as up close.
    const bool drawn = scene.engine().config().drawn;
    TiledMeshes meshes(drawn), detail(drawn);
    // The road surface is only ever seen; the kerbs, buildings and furniture are solid as well.
    if (drawn) addRoads(city, p, meshes, detail);
    addKerbs(scene, root, city, p, meshes, detail);
    addBuildings(scene, root, city, p, meshes);
    addFurniture(scene, root, city, p, detail);
    addNightLights(scene, root, city, nightLightMaterials(scene.engine().assets()), meshes);
    meshes.emit(scene, root, "city");
    detail.emit(scene, root, "city detail", kDetailDistance);
    for (const LightGroupLayout& lightGroup : city.lightGroups) buildLightGroup(scene, lightGroup);
    parts.sun = &buildSun(scene);
    GameObject& rotalarRoot = scene.createObject("Rotalar");
    for (int i = 0; i < kRotalarGroupCount; ++i) {
        GameObject& group = scene.createObject("Rota" + std::to_string(i), &rotalarRoot);
        group.setActive(false);
        parts.rotalar.push_back(&group);
    }
    addTraffic(scene, city, parts);
    addRouteDrawings(scene, city, parts);
    return parts;
}

}  // namespace cb
