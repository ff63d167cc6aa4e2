#include "world/traffic_light_builder.h"

#include "platform/core/engine.h"
#include "platform/render/meshes.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "trip/traffic_light_controller.h"
#include "world/materials.h"

namespace cb {

namespace {

constexpr float kPoleHeight = 3.4f;       // metres to the bottom of the signal head
constexpr float kHeadHeight = 1.2f;       // metres
constexpr float kLampSpacing = 0.38f;     // metres between lamp centres
constexpr float kLampDiameter = 0.3f;     // metres

void buildPole(Scene& scene, GameObject& group, const LightPole& pole, TrafficLightController& lights) {
    Assets& a = scene.engine().assets();
    GameObject& root = scene.createObject("TrafficLight", &group);
    root.setPosition(pole.position);
    root.setEulerAngles(Vec3(0, pole.heading, 0));
    Material& metal = surfaceMat(a, "signal.pole", {0.18f, 0.19f, 0.2f, 1});
    addShape(scene, root, unitCylinder(a), metal, {0, kPoleHeight / 2, 0}, {0.14f, kPoleHeight, 0.14f}, Vec3(0), "pole");
    const float headCentre = kPoleHeight + kHeadHeight / 2;
    addShape(scene, root, unitBox(a), metal, {0, headCentre, 0}, {0.45f, kHeadHeight, 0.3f}, Vec3(0), "head");
    // Solid up to the head, like the rest of the street furniture (no tag: no accident).
    auto& solid = root.addComponent<BoxCollider>();
    solid.center = {0, kPoleHeight / 2, 0};
    solid.size = {0.14f, kPoleHeight, 0.14f};
    // The lamps sit on the face towards the oncoming traffic, i.e. along the pole's heading.
    const float face = 0.16f;
    const Vec3 lampSize(kLampDiameter, kLampDiameter, 0.06f);
    lights.allredlights.push_back(&addShape(scene, root, unitSphere(a), redLightOffMat(a),
                                            {0, headCentre + kLampSpacing, face}, lampSize, Vec3(0), "red"));
    lights.allyellowlights.push_back(&addShape(scene, root, unitSphere(a), yellowLightOffMat(a),
                                               {0, headCentre, face}, lampSize, Vec3(0), "yellow"));
    lights.allgreenlights.push_back(&addShape(scene, root, unitSphere(a), greenLightOffMat(a),
                                              {0, headCentre - kLampSpacing, face}, lampSize, Vec3(0), "green"));
}

void buildBox(Scene& scene, GameObject& group, const RedLightBox& lightGroup, TrafficLightController& lights) {
    GameObject& box = scene.createObject("KirmiziBox", &group);
    box.setTag("Kirmizi");
    // Not on the ignore-raycast layer: the traffic cars' sensor rays must see it to stop.
    box.setPosition(lightGroup.center);
    box.setEulerAngles(Vec3(0, lightGroup.heading, 0));
    auto& trigger = box.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = lightGroup.size;
    box.setActive(false);
    lights.kirmizibox.push_back(&box);
}

}  // namespace

TrafficLightController& buildLightGroup(Scene& scene, const LightGroupLayout& lightGroup) {
    Assets& a = scene.engine().assets();
    GameObject& group = scene.createObject("TrafficLightGroup");
    auto& lights = group.addComponent<TrafficLightController>();
    lights.redlightOn = &redLightOnMat(a);
    lights.yellowlightOn = &yellowLightOnMat(a);
    lights.greenlightOn = &greenLightOnMat(a);
    lights.redlightOff = &redLightOffMat(a);
    lights.yellowlightOff = &yellowLightOffMat(a);
    lights.greenlightOff = &greenLightOffMat(a);
    // The regular cycle starts from "yellow lit": the first phase's nested call darkens it.
    lights.sari = true;
    lights.z = lightGroup.startRed;
    for (const LightPole& pole : lightGroup.poles) buildPole(scene, group, pole, lights);
    for (const RedLightBox& box : lightGroup.boxes) buildBox(scene, group, box, lights);
    return lights;
}

}  // namespace cb
