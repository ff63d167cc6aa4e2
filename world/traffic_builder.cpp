// Builds traffic cars, paths and spawners (see traffic_builder.h). Each car is a
// kinematic body with a solid collider (it reports hits by the bus) and a trigger
// of the same size (through which overlapping cars find each other), a sensor
// child just ahead of its nose, brake lights, turn signals, headlights and an audio
// source for the shared horn and crash clips.
#include "world/traffic_builder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/meshes.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "platform/audio/sound_synth.h"
#include "traffic/algilama.h"
#include "traffic/arac_hareket.h"
#include "traffic/arac_olustur.h"
#include "traffic/rota_olusturucu.h"
#include "traffic/trafik_ayar.h"
#include "world/materials.h"

namespace cb {

namespace {

constexpr float kBeamAhead = 5, kBeamRadius = 4.5f;  // metres
const Vec3 kBeamColour{1.1f, 1.05f, 0.8f};  // the car lights glow with alpha 0.39 at night

constexpr float kWheelRadius = 0.33f;  // metres
constexpr float kBodyFloor = 0.3f;     // metres above the road: underside of the body
constexpr float kSensorAhead = 0.15f;  // metres ahead of the nose, clear of the car's own shapes
constexpr float kCarMass = 1200;       // kilograms

struct BodyType {
    const char* name;
    float length, width;        // metres
    float bodyHeight;           // metres from the body floor to the belt line
    float cabinHeight;          // metres above the belt line
    float cabinLength;          // metres
    float cabinOffset;          // metres along the car, + forward
};

constexpr std::array<BodyType, 5> kBodies{{
    {"Sedan", 4.5f, 1.8f, 0.55f, 0.5f, 2.3f, -0.2f},
    {"Hatchback", 3.9f, 1.7f, 0.6f, 0.55f, 2.1f, -0.4f},
    {"Suv", 4.7f, 1.9f, 0.75f, 0.65f, 2.8f, -0.3f},
    {"Van", 5.0f, 1.95f, 0.9f, 0.85f, 3.7f, -0.55f},
    {"Taxi", 4.5f, 1.8f, 0.55f, 0.5f, 2.3f, -0.2f},
}};

struct Paint {
    const char* name;
    Color color;
};

constexpr std::array<Paint, 6> kPaints{{
    {"car.red", {0.7f, 0.08f, 0.08f, 1}},
    {"car.blue", {0.1f, 0.2f, 0.6f, 1}},
    {"car.white", {0.9f, 0.9f, 0.88f, 1}},
    {"car.silver", {0.6f, 0.62f, 0.64f, 1}},
    {"car.black", {0.07f, 0.07f, 0.08f, 1}},
    {"car.green", {0.12f, 0.4f, 0.2f, 1}},
}};
constexpr Paint kTaxiPaint{"car.taxi", {0.95f, 0.75f, 0.1f, 1}};

// A pair of lamps on the left (-x) and right (+x) of the car, under one parent.
GameObject& lampPair(Scene& scene, GameObject& car, const char* name, Material& material, float x, float y, float z,
                     Vec3 size) {
    Mesh& box = unitBox(scene.engine().assets());
    GameObject& parent = scene.createObject(name, &car);
    addShape(scene, parent, box, material, {-x, y, z}, size, Vec3(0), "lamp");
    addShape(scene, parent, box, material, {x, y, z}, size, Vec3(0), "lamp");
    return parent;
}

// Turn signals of one side: a lamp at each corner.
GameObject& signalSide(Scene& scene, GameObject& car, const char* name, const BodyType& body, float side) {
    Assets& a = scene.engine().assets();
    Mesh& box = unitBox(a);
    GameObject& parent = scene.createObject(name, &car);
    const float x = side * (body.width / 2 - 0.12f), y = kBodyFloor + body.bodyHeight * 0.7f;
    addShape(scene, parent, box, signalOffMat(a), {x, y, body.length / 2 + 0.01f}, {0.2f, 0.1f, 0.05f}, Vec3(0),
             "signal");
    addShape(scene, parent, box, signalOffMat(a), {x, y, -body.length / 2 - 0.01f}, {0.2f, 0.1f, 0.05f}, Vec3(0),
             "signal");
    return parent;
}

void addBodyShapes(Scene& scene, GameObject& car, const BodyType& body, const Paint& paint) {
    Assets& a = scene.engine().assets();
    Mesh& box = unitBox(a);
    Material& paintMat = surfaceMat(a, paint.name, paint.color);
    addShape(scene, car, box, paintMat, {0, kBodyFloor + body.bodyHeight / 2, 0},
             {body.width, body.bodyHeight, body.length}, Vec3(0), "body");
    addShape(scene, car, box, surfaceMat(a, "car.glass", {0.15f, 0.2f, 0.25f, 1}),
             {0, kBodyFloor + body.bodyHeight + body.cabinHeight / 2, body.cabinOffset},
             {body.width - 0.15f, body.cabinHeight, body.cabinLength}, Vec3(0), "cabin");
    Material& tyre = surfaceMat(a, "car.tyre", {0.05f, 0.05f, 0.05f, 1});
    const float axle = body.length / 2 - 0.85f;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-axle, axle})
            addShape(scene, car, unitCylinder(a), tyre, {x * (body.width / 2 - 0.1f), kWheelRadius, z},
                     {2 * kWheelRadius, 0.22f, 2 * kWheelRadius}, Vec3(0, 0, 90), "wheel");
}

void addPhysics(GameObject& car, const BodyType& body) {
    auto& rb = car.addComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    rb.mass = kCarMass;
    const float height = body.bodyHeight + body.cabinHeight;
    for (bool trigger : {false, true}) {
        auto& box = car.addComponent<BoxCollider>();
        box.isTrigger = trigger;
        box.center = {0, kBodyFloor + height / 2, 0};
        box.size = {body.width, height, body.length};
    }
}

GameObject& buildCarTemplate(Scene& scene, const BodyType& body, const Paint& paint) {
    Assets& a = scene.engine().assets();
    GameObject& car = scene.createTemplate(std::string("Arac") + body.name);
    car.setTag("Arac");
    addPhysics(car, body);
    auto& source = car.addComponent<AudioSource>();
    source.playOnAwake = false;
    auto& hareket = car.addComponent<AracHareket>();
    addBodyShapes(scene, car, body, paint);

    const float lampY = kBodyFloor + body.bodyHeight * 0.7f;
    hareket.FrenLight = &lampPair(scene, car, "FrenLight", brakeLightOffMat(a), body.width / 2 - 0.35f, lampY,
                                  -body.length / 2 - 0.01f, {0.3f, 0.12f, 0.05f});
    hareket.SolSinyal = &signalSide(scene, car, "SolSinyal", body, -1);
    hareket.SagSinyal = &signalSide(scene, car, "SagSinyal", body, 1);
    lampPair(scene, car, "Farlar", carLightMat(a), body.width / 2 - 0.35f, lampY, body.length / 2 + 0.01f,
             {0.35f, 0.15f, 0.05f});
    // The headlights' light on the road ahead, at night.
    LightPools& beam = car.addComponent<LightPools>();
    beam.switchedBy = &carLightMat(a);
    beam.pools.push_back({{0, 0, body.length / 2 + kBeamAhead}, kBeamRadius, kBeamColour});
    hareket.frenlightOn = &brakeLightOnMat(a);
    hareket.frenlightOff = &brakeLightOffMat(a);
    hareket.lrsignalOn = &signalOnMat(a);
    hareket.lrsignalOff = &signalOffMat(a);
    hareket.korna = &soundClip(a, Sound::CarHorn);
    hareket.crash = &soundClip(a, Sound::Crash);

    GameObject& sensor = scene.createObject("Sensor", &car);
    sensor.setLocalPosition({0, kTrafficSensorHeight, body.length / 2 + kSensorAhead});
    sensor.addComponent<Algilama>();
    return car;
}

// Every body type in every paint but the taxi's, which keeps its own colour.
std::vector<GameObject*> buildCarTemplates(Scene& scene) {
    std::vector<GameObject*> templates;
    for (size_t i = 0; i < kPaints.size(); ++i)
        for (const BodyType& body : kBodies) {
            const bool taxi = std::string(body.name) == "Taxi";
            if (taxi && i > 0) continue;
            templates.push_back(&buildCarTemplate(scene, body, taxi ? kTaxiPaint : kPaints[i]));
        }
    return templates;
}

}  // namespace

float trafficSensorReach() {
    float longest = 0;
    for (const BodyType& body : kBodies) longest = std::max(longest, body.length);
    return longest / 2 + kSensorAhead + Algilama::kRange;
}

TrafikAyar& buildTrafficSettings(Scene& scene, int poolSize) {
    GameObject& object = scene.createObject("TrafikAyar");
    auto& settings = object.addComponent<TrafikAyar>();
    settings.MinimumUzaklik = kTrafficMinimumUzaklik;
    settings.MaximumUzaklik = kTrafficMaximumUzaklik;
    settings.OlusturmaSüresi = kTrafficOlusturmaSuresi;
    if (poolSize <= 0) return settings;
    const std::vector<GameObject*> templates = buildCarTemplates(scene);
    for (int i = 0; i < poolSize; ++i) {
        // Strides through the templates so that neighbours in the pool differ in body and paint.
        const size_t pick = (static_cast<size_t>(i) * 7) % templates.size();
        GameObject& car = scene.instantiate(*templates[pick]);
        car.setName("Arac" + std::to_string(i));
        car.setActive(false);
        settings.HavuzAraclari.push_back(&car);
    }
    return settings;
}

RotaOlusturucu& buildTrafficPath(Scene& scene, const std::vector<Vec3>& waypoints) {
    GameObject& object = scene.createObject("TrafikRota");
    auto& path = object.addComponent<RotaOlusturucu>();
    // The path object stands untransformed at the origin: a waypoint's own position is its world one.
    for (size_t i = 0; i < waypoints.size(); ++i) {
        GameObject& point = scene.createObject("Nokta" + std::to_string(i), &object);
        point.setLocalPosition(waypoints[i]);
    }
    path.rebuildWaypoints();
    return path;
}

AracOlustur& buildSpawner(Scene&, RotaOlusturucu& path, int waypointIndex, TrafikAyar& settings) {
    GameObject* point = path.gameObject().child(static_cast<size_t>(waypointIndex));
    assert(point && "buildSpawner: the path has no waypoint with this index");
    auto& spawner = point->addComponent<AracOlustur>();
    spawner.TrafikAyarlari = &settings.gameObject();
    return spawner;
}

}  // namespace cb
