// The traffic loop: the test ground (bus 0 parked at the origin, off the road)
// inside a closed one-way loop of road, a rounded rectangle 160 x 100 m driven
// with left turns. One light group holds the east side (cars heading +z at x = 80)
// at a red-light box across the lane at z = 0; three spawners feed a pool of
// twelve cars whose spawn window takes in the whole loop.
#include <cmath>
#include <vector>

#include "platform/render/meshes.h"
#include "platform/core/scene.h"
#include "traffic/arac_olustur.h"
#include "traffic/rota_olusturucu.h"
#include "traffic/trafik_ayar.h"
#include "world/materials.h"
#include "world/scene_builders.h"
#include "world/traffic_builder.h"
#include "world/traffic_light_builder.h"

namespace cb {

namespace {

constexpr float kHalfX = 80, kHalfZ = 50;  // metres: half extents of the lane centre line
constexpr float kCornerRadius = 15;       // metres
constexpr int kArcSteps = 4;              // segments per quarter turn
constexpr float kSpacing = 10;            // metres between waypoints on the straights
constexpr float kRoadWidth = 8;           // metres
constexpr int kPoolSize = 12;
constexpr float kWindowMin = 20, kWindowMax = 300;  // metres: every waypoint is inside
constexpr int kSpawnPeriod = 2;                     // seconds
constexpr float kStopLineZ = 0;                     // metres, on the east side

// Points from `a` towards `b`, kSpacing apart, both ends left out.
void addStraight(std::vector<Vec3>& out, Vec3 a, Vec3 b) {
    const int n = static_cast<int>(std::floor(glm::distance(a, b) / kSpacing));
    for (int i = 1; i < n; ++i) out.push_back(glm::mix(a, b, float(i) / float(n)));
}

// The lane centre line, starting at the south-east corner and turning left at each corner.
std::vector<Vec3> loopWaypoints() {
    const float cx = kHalfX - kCornerRadius, cz = kHalfZ - kCornerRadius;
    const Vec3 centres[4] = {{cx, 0, -cz}, {cx, 0, cz}, {-cx, 0, cz}, {-cx, 0, -cz}};
    auto onArc = [](Vec3 centre, float degrees) {
        const float a = glm::radians(degrees);
        return centre + kCornerRadius * Vec3(std::cos(a), 0, std::sin(a));
    };
    std::vector<Vec3> points;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -90.0f + 90.0f * float(corner);
        for (int i = 0; i <= kArcSteps; ++i)
            points.push_back(onArc(centres[corner], start + 90.0f * float(i) / kArcSteps));
        addStraight(points, points.back(), onArc(centres[(corner + 1) % 4], start + 90.0f));
    }
    return points;
}

int nearestWaypoint(const std::vector<Vec3>& points, Vec3 to) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(points.size()); ++i)
        if (glm::distance(points[size_t(i)], to) < glm::distance(points[size_t(best)], to)) best = i;
    return best;
}

void buildRoad(Scene& scene) {
    Assets& a = scene.engine().assets();
    Material& asphalt = surfaceMat(a, "road.asphalt", {0.2f, 0.2f, 0.22f, 1});
    GameObject& road = scene.createObject("Road");
    const float w = kRoadWidth;
    addShape(scene, road, unitPlane(a), asphalt, {0, 0.01f, -kHalfZ}, {2 * kHalfX + w, 1, w});
    addShape(scene, road, unitPlane(a), asphalt, {0, 0.01f, kHalfZ}, {2 * kHalfX + w, 1, w});
    addShape(scene, road, unitPlane(a), asphalt, {-kHalfX, 0.01f, 0}, {w, 1, 2 * kHalfZ + w});
    addShape(scene, road, unitPlane(a), asphalt, {kHalfX, 0.01f, 0}, {w, 1, 2 * kHalfZ + w});
}

void buildLight(Scene& scene) {
    LightGroupLayout lightGroup;
    // Traffic on the east side drives +z towards the pole, so its lamps face -z.
    lightGroup.poles.push_back({{kHalfX + kRoadWidth / 2 + 0.5f, 0, kStopLineZ + 1}, 180});
    lightGroup.boxes.push_back({{kHalfX, 1.5f, kStopLineZ}, {kRoadWidth - 1, 3, 2}, 0});
    lightGroup.startRed = true;
    buildLightGroup(scene, lightGroup);
}

}  // namespace

void buildTrafficLoopScene(Scene& scene) {
    buildTestGroundScene(scene);
    buildRoad(scene);
    buildLight(scene);

    TrafikAyar& settings = buildTrafficSettings(scene, kPoolSize);
    settings.MinimumUzaklik = kWindowMin;
    settings.MaximumUzaklik = kWindowMax;
    settings.OlusturmaSüresi = kSpawnPeriod;

    const std::vector<Vec3> points = loopWaypoints();
    RotaOlusturucu& path = buildTrafficPath(scene, points);
    for (Vec3 at : {Vec3(-20, 0, -kHalfZ), Vec3(20, 0, kHalfZ), Vec3(-kHalfX, 0, 0)})
        buildSpawner(scene, path, nearestWaypoint(points, at), settings);
}

}  // namespace cb
