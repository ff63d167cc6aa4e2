// Builds one player bus from its model (bus/bus_models.h) and the shared chase
// camera. The bus frame: origin on the road under the middle of the bus, +z
// forward, +x to the right (the door side). Geometry is boxes and cylinders from
// platform/meshes.h; lamps use the shared vehicle lamp materials.
//
// The camera values the look buttons use are fixed numbers in the frames of two
// rigs: the cab rig puts the windscreen at z = 5.3 and the mirrors at x = ±1.3,
// the chase rig puts the look point at the middle of a 12 m bus (the front at
// z = 6). Each model places the rigs so those numbers fit its length.
#include "world/bus_builder.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "bus/bus_models.h"
#include "bus/cab_gauge.h"
#include "bus/camera_follow.h"
#include "bus/door_leaf_animator.h"
#include "bus/player_audio.h"
#include "bus/simple_car_controller.h"
#include "bus/wiper_animator.h"
#include "platform/render/meshes.h"
#include "platform/physics/physics.h"
#include "platform/audio/sound_synth.h"
#include "world/hud_builder.h"
#include "world/materials.h"

namespace cb {

namespace {

constexpr float kFloorHeight = 0.35f;       // metres: underside of the body above the road
constexpr float kWindowBottom = 1.25f;      // metres above the road
constexpr float kCabRigWindscreen = 5.3f;   // windscreen z in the cab rig's frame
constexpr float kCabRigEyeHeight = 0.6f;    // driver's eye height in the cab rig's frame
constexpr float kDriverEyeHeight = 1.95f;   // metres above the road
// Far enough behind the windscreen for the front door's leaves to show at the
// right edge of the forward cab view, as they do from a real driver's seat.
constexpr float kEyeBehindFront = 2.1f;     // metres
constexpr float kDriverX = 0.55f;           // metres left of the centre line
constexpr float kDashTop = 1.32f;           // metres above the road
constexpr float kWheelCentreHeight = 1.4f;  // metres above the road
constexpr float kWheelAhead = 0.6f;         // metres from the eye to the wheel's centre
constexpr float kFrontDoorBehindFront = 0.85f;  // metres from the front bumper to the front door's middle
constexpr float kChaseRigFront = 6;         // bus front z in the chase rig's frame
constexpr float kChaseRigHeight = 1.5f;     // metres: the look point's height
constexpr float kRearPartLength = 3;        // metres of the tail carrying "PlayerArka"
constexpr float kDoorWidth = 1.2f;          // metres, both leaves
constexpr float kSeatPitch = 0.8f;          // metres between seat rows
constexpr float kSmallMapHeight = 160;      // metres above the bus
constexpr float kSmallMapAhead = 70;        // metres ahead of the bus

struct Frame {
    const BusModel& model;
    float front;       // z of the front bumper
    float rear;        // z of the rear bumper
    float frontAxle;   // z of the front axle
    float rearAxle;    // z of the driven rear axle
    float halfWidth;
};

Frame frameOf(const BusModel& m) {
    const float front = m.length / 2;
    const float frontAxle = front - m.frontOverhang;
    return {m, front, -m.length / 2, frontAxle, frontAxle - m.wheelbase, m.width / 2};
}

class BusBuilder {
public:
    BusBuilder(Scene& scene, int busIndex, GameObject& chaseCamera)
        : scene_(scene), assets_(scene.engine().assets()), model_(busModel(busIndex)), f_(frameOf(model_)),
          index_(busIndex), chaseCamera_(chaseCamera) {}

    BusParts build();

private:
    MeshRenderer& box(GameObject& parent, Material& m, Vec3 at, Vec3 size, const char* name = "shape") {
        return addShape(scene_, parent, unitBox(assets_), m, at, size, Vec3(0), name);
    }
    Material& paint(const char* name, Color c) { return surfaceMat(assets_, name, c); }
    GameObject& child(GameObject& parent, const std::string& name, Vec3 at, Vec3 euler = Vec3(0)) {
        GameObject& g = scene_.createObject(name, &parent);
        g.setLocalPosition(at);
        g.setLocalEulerAngles(euler);
        return g;
    }

    void walkingPoints();
    void section(GameObject& parent, float front, float rear);
    void body();
    void articulatedSection();
    void signs();
    void lamps();
    void doors();
    void wheels();
    void interior();
    void dashboard();
    void followHudDials();
    void steeringWheel();
    void windscreenFrame();
    // z of the driver's eye in the forward cab view, in the bus frame.
    float cabEyeZ() const { return f_.front - kEyeBehindFront; }
    void cameras();
    void physics();
    void sounds();

    Scene& scene_;
    Assets& assets_;
    const BusModel& model_;
    Frame f_;
    int index_;
    GameObject& chaseCamera_;
    GameObject* root_ = nullptr;
    SimpleCarController* bus_ = nullptr;
    std::vector<CabGauge*> cabGauges_;  // the dashboard's needles, speedometer first
    BusParts parts_;
};

BusParts BusBuilder::build() {
    root_ = &scene_.createObject("Bus" + std::to_string(index_));
    root_->setTag("Player");
    parts_.root = root_;
    bus_ = &root_->addComponent<SimpleCarController>();
    root_->addComponent<PlayerAudio>();
    walkingPoints();  // first: the passengers take children 0, 1 and 2
    physics();
    body();
    if (model_.articulated) articulatedSection();
    signs();
    lamps();
    doors();
    wheels();
    interior();
    cameras();
    sounds();
    bus_->hizTorque = model_.hizTorque;
    bus_->frenTorque = model_.frenTorque;
    bus_->maxSteeringAngle = model_.maxSteeringAngle;
    bus_->maxHiz = model_.maxHiz;
    bus_->Camera = &chaseCamera_;
    const HudParts hud = buildBusHud(scene_, *root_, *bus_);
    followHudDials();
    parts_.hudRoot = hud.root;
    parts_.gpsText = hud.gpsText;
    root_->setActive(false);
    return parts_;
}

// Outside the front door, on its step, then inside by the driver.
void BusBuilder::walkingPoints() {
    const float doorZ = f_.front - kFrontDoorBehindFront;
    child(*root_, "WalkPoint0", Vec3(f_.halfWidth + 0.9f, 0, doorZ));
    child(*root_, "WalkPoint1", Vec3(f_.halfWidth - 0.2f, 0, doorZ));
    child(*root_, "WalkPoint2", Vec3(0.4f, 0, doorZ - 1.0f));
}

void BusBuilder::physics() {
    auto& body = root_->addComponent<Rigidbody>();
    body.mass = model_.mass;
    // Low and between the axles: a loaded city bus does not roll in a tight corner.
    body.centerOfMass = Vec3(0, 0.75f, (f_.frontAxle + f_.rearAxle) / 2);
    const float bodyHeight = model_.height - kFloorHeight;
    const float mainLength = model_.length - kRearPartLength;
    auto& shell = root_->addComponent<BoxCollider>();
    shell.center = Vec3(0, kFloorHeight + bodyHeight / 2, f_.front - mainLength / 2);
    shell.size = Vec3(model_.width, bodyHeight, mainLength);
    // The tail is its own collider so traffic sensors can tell the bus's rear apart.
    GameObject& tail = child(*root_, "Rear", Vec3(0, kFloorHeight + bodyHeight / 2, f_.rear + kRearPartLength / 2));
    tail.setTag("PlayerArka");
    tail.addComponent<BoxCollider>().size = Vec3(model_.width, bodyHeight, kRearPartLength);
}

// One body section between two z values: painted lower body, window band, roof
// and the model's stripe.
void BusBuilder::section(GameObject& parent, float front, float rear) {
    Material& paintMat = paint((std::string("bus.body") + std::to_string(index_)).c_str(), model_.body);
    Material& stripeMat = paint((std::string("bus.stripe") + std::to_string(index_)).c_str(), model_.stripe);
    Material& glass = paint("bus.glass", {0.12f, 0.16f, 0.22f, 0.85f});
    const float length = front - rear, mid = (front + rear) / 2, top = model_.height;
    box(parent, paintMat, Vec3(0, (kFloorHeight + kWindowBottom) / 2, mid),
        Vec3(model_.width, kWindowBottom - kFloorHeight, length), "lower");
    box(parent, glass, Vec3(0, (kWindowBottom + top - 0.35f) / 2, mid),
        Vec3(model_.width - 0.04f, top - 0.35f - kWindowBottom, length - 0.04f), "windows");
    box(parent, paintMat, Vec3(0, top - 0.175f, mid), Vec3(model_.width, 0.35f, length), "roof");
    box(parent, stripeMat, Vec3(0, kWindowBottom - 0.12f, mid), Vec3(model_.width + 0.02f, 0.14f, length + 0.02f),
        "stripe");
}

void BusBuilder::body() {
    Material& dark = paint("bus.trim", {0.08f, 0.08f, 0.09f, 1});
    GameObject& shell = child(*root_, "Body", Vec3(0));
    const float sectionEnd = model_.articulated ? f_.front - model_.jointFromFront : f_.rear;
    section(shell, f_.front, sectionEnd);
    box(shell, dark, Vec3(0, model_.height + 0.15f, f_.front - (f_.front - sectionEnd) * 0.75f), Vec3(1.6f, 0.3f, 2.4f),
        "roofUnit");
    // Bumpers stand proud of the sides, not of the ends: the length is bumper to bumper.
    box(shell, dark, Vec3(0, 0.5f, f_.front - 0.05f), Vec3(model_.width + 0.04f, 0.3f, 0.1f), "bumperFront");
    box(shell, dark, Vec3(0, 0.5f, f_.rear + 0.05f), Vec3(model_.width + 0.04f, 0.3f, 0.1f), "bumperRear");
    // Map icon: drawn only by the map cameras, big enough to read from 500 m up.
    GameObject& icon = child(*root_, "MapIcon", Vec3(0, 30, 0));
    icon.setLayer(kLayerMap);
    box(icon, paint("map.bus", {1, 0.85f, 0.1f, 1}), Vec3(0), Vec3(8, 1, model_.length + 6)).gameObject().setLayer(kLayerMap);
}

// The rear section behind the joint: a rigid look, carried by the same body.
void BusBuilder::articulatedSection() {
    const float joint = f_.front - model_.jointFromFront;
    GameObject& rear = child(*root_, "RearSection", Vec3(0));
    box(rear, paint("bus.bellows", {0.1f, 0.1f, 0.1f, 1}), Vec3(0, (kFloorHeight + model_.height) / 2 + 0.1f, joint - 0.3f),
        Vec3(model_.width - 0.15f, model_.height - kFloorHeight - 0.2f, 0.6f), "bellows");
    section(rear, joint - 0.6f, f_.rear);
}

void BusBuilder::signs() {
    Material& black = paint("bus.sign", {0.02f, 0.02f, 0.02f, 1});
    auto sign = [&](const char* name, Vec3 at, float yaw, float width) {
        GameObject& g = child(*root_, name, at, Vec3(0, yaw, 0));
        box(g, black, Vec3(0, 0, -0.02f), Vec3(width, 0.32f, 0.02f), "board");
        Text& t = g.addComponent<Text>();
        t.worldSpace = true;
        t.worldHeight = 0.22f;
        t.color = {1, 0.6f, 0.05f, 1};
        t.align = TextAlign::center;
        return &t;
    };
    const float y = model_.height - 0.5f;
    parts_.onTabela = sign("OnTabela", Vec3(0, y, f_.front + 0.04f), 0, model_.width - 0.4f);
    parts_.arkaTabela = sign("ArkaTabela", Vec3(0, y, f_.rear - 0.04f), 180, 1.2f);
    parts_.yanTabela = sign("YanTabela", Vec3(f_.halfWidth + 0.04f, y, f_.front - 2.6f), 90, 1.6f);
}

void BusBuilder::lamps() {
    GameObject& lampsRoot = child(*root_, "Lamps", Vec3(0));
    const float sideX = f_.halfWidth - 0.3f;
    auto lamp = [&](Material& m, Vec3 at, Vec3 size) { return Ref<MeshRenderer>(&box(lampsRoot, m, at, size, "lamp")); };
    for (float side : {-1.0f, 1.0f}) {
        bus_->onFarlar.push_back(lamp(headLightOffMat(assets_), Vec3(side * sideX, 0.75f, f_.front + 0.02f),
                                      Vec3(0.4f, 0.18f, 0.04f)));
        bus_->arkaFarlar.push_back(lamp(brakeLightOffMat(assets_), Vec3(side * sideX, 1.0f, f_.rear - 0.02f),
                                        Vec3(0.3f, 0.2f, 0.04f)));
        bus_->geriSinyal.push_back(lamp(headLightOffMat(assets_), Vec3(side * sideX, 0.72f, f_.rear - 0.02f),
                                        Vec3(0.2f, 0.12f, 0.04f)));
        RefList<MeshRenderer>& signal = side < 0 ? bus_->solSinyal : bus_->sagSinyal;
        const float cornerX = side * (f_.halfWidth - 0.08f);
        signal.push_back(lamp(signalOffMat(assets_), Vec3(cornerX, 0.95f, f_.front + 0.02f), Vec3(0.16f, 0.12f, 0.04f)));
        signal.push_back(lamp(signalOffMat(assets_), Vec3(cornerX, 1.25f, f_.rear - 0.02f), Vec3(0.16f, 0.12f, 0.04f)));
        signal.push_back(lamp(signalOffMat(assets_), Vec3(side * (f_.halfWidth + 0.02f), 0.7f, f_.front - 1.8f),
                              Vec3(0.04f, 0.1f, 0.2f)));
    }
    GameObject& beam = child(*root_, "OnIsik", Vec3(0, 0.8f, f_.front + 0.1f), Vec3(8, 0, 0));
    Light& light = beam.addComponent<Light>();
    light.type = LightType::spot;
    light.intensity = 0;  // the front lamps start dark
    light.range = 45;
    light.color = {1, 0.97f, 0.88f, 1};
    bus_->OnIsik = &light;
    bus_->brakelightOn = &brakeLightOnMat(assets_);
    bus_->brakelightOff = &brakeLightOffMat(assets_);
    bus_->headlightOn = &headLightOnMat(assets_);
    bus_->headlightOff = &headLightOffMat(assets_);
    bus_->lrsignalOn = &signalOnMat(assets_);
    bus_->lrsignalOff = &signalOffMat(assets_);
}

// Double-leaf doors on the kerb side: the front door, one in the middle, and one
// more in the rear section of the articulated model. Each leaf swings outward
// about its outer edge.
void BusBuilder::doors() {
    Material& leafMat = paint("bus.door", {0.15f, 0.18f, 0.22f, 0.9f});
    std::vector<float> doorZ{f_.front - kFrontDoorBehindFront, (f_.frontAxle + f_.rearAxle) / 2 - 0.6f};
    if (model_.articulated) doorZ.push_back(f_.rearAxle - 2.6f);
    const float x = f_.halfWidth + 0.03f, half = kDoorWidth / 2;
    const float leafHeight = model_.height - 0.45f - kFloorHeight;
    int n = 0;
    for (float z : doorZ) {
        for (float side : {-1.0f, 1.0f}) {
            // Seen from the kerb the rear-most leaf is the left one.
            const std::string name = std::string(side < 0 ? "DoorLeafL" : "DoorLeafR") + std::to_string(n);
            GameObject& hinge = child(*root_, name, Vec3(x, kFloorHeight, z + side * half));
            box(hinge, leafMat, Vec3(0, leafHeight / 2, -side * half / 2), Vec3(0.04f, leafHeight, half - 0.02f), "leaf");
            auto& animator = hinge.addComponent<DoorLeafAnimator>();
            animator.openYaw = -side * 80;
            (side < 0 ? bus_->solkapilar : bus_->sagkapilar).push_back(&hinge);
        }
        ++n;
    }
    GameObject& alight = child(*root_, "AlightSpot", Vec3(f_.halfWidth + 1.6f, 0, doorZ[1]), Vec3(0, 90, 0));
    bus_->inmehedef = &alight;
}

void BusBuilder::wheels() {
    Material& tyre = paint("bus.tyre", {0.06f, 0.06f, 0.06f, 1});
    Material& hub = paint("bus.hub", {0.7f, 0.7f, 0.72f, 1});
    Mesh& cylinder = unitCylinder(assets_);
    const float r = model_.wheelRadius;
    auto wheel = [&](const std::string& name, Vec3 at, bool physical) -> GameObject& {
        GameObject& w = child(*root_, name, at);
        GameObject& visual = child(w, "Visual", Vec3(0));
        addShape(scene_, visual, cylinder, tyre, Vec3(0), Vec3(2 * r, 0.32f, 2 * r), Vec3(0, 0, 90), "tyre");
        addShape(scene_, visual, cylinder, hub, Vec3(0), Vec3(1.1f * r, 0.34f, 1.1f * r), Vec3(0, 0, 90), "hub");
        if (physical) {
            auto& collider = w.addComponent<WheelCollider>();
            collider.radius = r;
            collider.suspensionDistance = model_.suspensionTravel;
            collider.suspensionStiffness = model_.suspensionStiffness;
            collider.frictionSlip = model_.frictionSlip;
            collider.rollInfluence = model_.rollInfluence;
        }
        return w;
    };
    // The wheel object is the suspension's mount: the ray reaches down the travel
    // plus the radius, and the springs give under the bus's own weight by
    // g / (4 x stiffness) (the stiffness is per unit of body mass), so the mount
    // sits that much lower for the body to rest with its origin on the road.
    const float sag = 9.81f / (4 * model_.suspensionStiffness);
    const float y = r + model_.suspensionTravel - sag;
    const float x = model_.track / 2;
    auto axle = [&](const char* name, float z, bool steering) {
        GameObject& left = wheel(std::string(name) + "L", Vec3(-x, y, z), true);
        GameObject& right = wheel(std::string(name) + "R", Vec3(x, y, z), true);
        bus_->axleInfos.push_back(AxleInfo{left.getComponent<WheelCollider>(), right.getComponent<WheelCollider>(),
                                           true, steering, true});
    };
    axle("WheelFront", f_.frontAxle, true);
    axle("WheelRear", f_.rearAxle, false);
    if (model_.articulated) {
        // The rear section's wheels roll with the body: a rigid look, not physics wheels.
        const float trailerAxle = f_.rear + 2.4f;
        for (float side : {-1.0f, 1.0f}) wheel("WheelTrailer", Vec3(side * x, r, trailerAxle), false);
    }
}

void BusBuilder::interior() {
    Material& seatMat = paint("bus.seat", {0.15f, 0.25f, 0.55f, 1});
    GameObject& cabin = child(*root_, "Cabin", Vec3(0));
    box(cabin, paint("bus.floor", {0.3f, 0.3f, 0.32f, 1}), Vec3(0, kFloorHeight + 0.02f, 0),
        Vec3(model_.width - 0.1f, 0.02f, model_.length - 0.2f), "floor");
    // Seats in rows of two on each side of the aisle, from behind the front door back.
    const float firstRow = f_.front - 2.6f;
    for (int i = 0; i < model_.seats; ++i) {
        const int row = i / 4, place = i % 4;
        const float x = (place < 2 ? -1.0f : 1.0f) * (place % 2 == 0 ? 0.95f : 0.5f);
        const float z = firstRow - kSeatPitch * float(row);
        GameObject& anchor = child(cabin, "Seat" + std::to_string(i), Vec3(x, kFloorHeight + 0.45f, z));
        box(anchor, seatMat, Vec3(0, -0.05f, 0), Vec3(0.42f, 0.1f, 0.42f), "cushion");
        box(anchor, seatMat, Vec3(0, 0.3f, -0.2f), Vec3(0.42f, 0.6f, 0.06f), "back");
        bus_->koltuklar.push_back(&anchor);
    }
    dashboard();
    steeringWheel();
    windscreenFrame();
    // The wiper rests along the sill from the middle of the glass toward the
    // driver; its stroke (a turn toward -z about its pivot) lifts it across the
    // driver's half of the glass.
    GameObject& wiper = child(*root_, "Silecek", Vec3(-0.05f, kWindowBottom + 0.06f, f_.front + 0.04f));
    box(wiper, paint("bus.wiperArm", {0.12f, 0.12f, 0.13f, 1}), Vec3(-0.5f, 0, 0), Vec3(1.0f, 0.03f, 0.03f), "arm");
    box(wiper, paint("bus.wiperBlade", {0.02f, 0.02f, 0.02f, 1}), Vec3(-0.55f, 0.02f, 0.01f),
        Vec3(0.8f, 0.05f, 0.02f), "blade");
    wiper.addComponent<WiperAnimator>().sweep = 100;
    bus_->Silecek = &wiper;
}

// The driver's desk: the dash under the windscreen, the instrument hood in front
// of the driver with the speedometer and the second dial, and the switch panel.
void BusBuilder::dashboard() {
    Material& dashMat = paint("bus.dash", {0.2f, 0.2f, 0.22f, 1});
    Material& hoodMat = paint("bus.dashHood", {0.1f, 0.1f, 0.11f, 1});
    Material& faceMat = paint("bus.dialFace", {0.85f, 0.86f, 0.82f, 1});
    Material& needleMat = paint("bus.dialNeedle", {0.9f, 0.2f, 0.05f, 1});
    Material& switchMat = paint("bus.switches", {0.35f, 0.55f, 0.75f, 1});
    GameObject& desk = child(*root_, "Dashboard", Vec3(0));
    box(desk, dashMat, Vec3(0, kDashTop - 0.2f, f_.front - 0.55f), Vec3(model_.width - 0.2f, 0.4f, 0.9f), "dash");
    // The hood leans toward the driver so its dials face the eye.
    GameObject& hood = child(desk, "InstrumentHood", Vec3(-kDriverX, kDashTop + 0.1f, f_.front - 1.0f), Vec3(35, 0, 0));
    box(hood, hoodMat, Vec3(0, 0, 0.04f), Vec3(0.72f, 0.26f, 0.1f), "hood");
    for (float side : {-1.0f, 1.0f}) {
        GameObject& dial = child(hood, side < 0 ? "Speedometer" : "SecondDial", Vec3(side * 0.17f, 0, -0.02f));
        addShape(scene_, dial, unitCylinder(assets_), faceMat, Vec3(0), Vec3(0.2f, 0.01f, 0.2f), Vec3(90, 0, 0),
                 "face");
        // The needle turns on the pivot as the HUD's does; `rest` carries the bar at
        // the HUD needle's own rest angle (set once the HUD is built).
        GameObject& pivot = child(dial, "needle", Vec3(0, 0, -0.012f));
        cabGauges_.push_back(&pivot.addComponent<CabGauge>());
        GameObject& rest = child(pivot, "rest", Vec3(0));
        box(rest, needleMat, Vec3(0, 0.035f, 0), Vec3(0.012f, 0.09f, 0.005f), "bar");
    }
    for (int i = 0; i < 4; ++i)
        box(desk, switchMat, Vec3(0.25f + 0.12f * float(i), kDashTop + 0.01f, f_.front - 0.9f),
            Vec3(0.08f, 0.02f, 0.06f), "switch");
}

// The dashboard's speedometer and second dial follow the HUD's two needles.
void BusBuilder::followHudDials() {
    const std::array<GameObject*, 2> hudNeedles{bus_->ibre.get(), bus_->ibre2.get()};
    for (size_t i = 0; i < cabGauges_.size() && i < hudNeedles.size(); ++i) {
        GameObject* hudNeedle = hudNeedles[i];
        if (!hudNeedle || hudNeedle->childCount() == 0) continue;
        cabGauges_[i]->hudNeedle = hudNeedle;
        cabGauges_[i]->gameObject().child(0)->setLocalEulerAngles(hudNeedle->child(0)->localEulerAngles());
    }
}

// A round rim of short segments on three spokes, with the centre mark at the top;
// it turns about the column with the wheel angle the bus computes.
void BusBuilder::steeringWheel() {
    Material& rimMat = paint("bus.wheelRim", {0.04f, 0.04f, 0.045f, 1});
    Material& hubMat = paint("bus.wheelHub", {0.3f, 0.3f, 0.32f, 1});
    Material& markMat = paint("bus.wheelMark", {1, 0.3f, 0.1f, 1});
    GameObject& column =
        child(*root_, "SteeringColumn", Vec3(-kDriverX, kWheelCentreHeight, cabEyeZ() + kWheelAhead), Vec3(-60, 0, 0));
    box(column, hubMat, Vec3(0, -0.2f, 0), Vec3(0.07f, 0.4f, 0.07f), "column");
    GameObject& wheel = child(column, "Direksiyon", Vec3(0));
    constexpr int kSegments = 20;
    constexpr float kRadius = 0.23f;
    const float segment = 2 * kRadius * std::tan(std::numbers::pi_v<float> / kSegments) + 0.01f;
    for (int i = 0; i < kSegments; ++i) {
        const float a = 360.0f * float(i) / kSegments;
        GameObject& piece = child(wheel, "rim", Vec3(0), Vec3(0, a, 0));
        box(piece, rimMat, Vec3(kRadius, 0, 0), Vec3(0.035f, 0.035f, segment), "rimSegment");
    }
    // Spokes to the sides and down; +z of the wheel is its top.
    for (float a : {90.0f, 180.0f, 270.0f}) {
        GameObject& spoke = child(wheel, "spoke", Vec3(0), Vec3(0, a, 0));
        box(spoke, rimMat, Vec3(0, 0, kRadius / 2), Vec3(0.05f, 0.02f, kRadius), "spokeBar");
    }
    addShape(scene_, wheel, unitCylinder(assets_), hubMat, Vec3(0), Vec3(0.09f, 0.04f, 0.09f), Vec3(0), "hub");
    box(wheel, markMat, Vec3(0, 0.005f, kRadius), Vec3(0.05f, 0.04f, 0.04f), "mark");
    bus_->Direksiyon = &wheel;
}

// What the driver sees of the front end: the pillars either side of the
// windscreen, its header and sill, and the outside mirrors on their arms.
void BusBuilder::windscreenFrame() {
    Material& frame = paint("bus.trim", {0.08f, 0.08f, 0.09f, 1});
    Material& glass = paint("bus.mirrorGlass", {0.55f, 0.62f, 0.7f, 1});
    GameObject& cab = child(*root_, "CabFrame", Vec3(0));
    const float top = model_.height - 0.35f, glassHeight = top - kWindowBottom, z = f_.front - 0.08f;
    for (float side : {-1.0f, 1.0f}) {
        box(cab, frame, Vec3(side * (f_.halfWidth - 0.07f), kWindowBottom + glassHeight / 2, z),
            Vec3(0.14f, glassHeight, 0.14f), "pillar");
        // Arm out of the body at the windscreen's top corner, the mirror hanging forward of it.
        const float armX = side * (f_.halfWidth + 0.22f);
        box(cab, frame, Vec3(side * (f_.halfWidth + 0.11f), top - 0.1f, z + 0.1f), Vec3(0.24f, 0.05f, 0.05f), "mirrorArm");
        box(cab, frame, Vec3(armX, top - 0.45f, z + 0.2f), Vec3(0.05f, 0.7f, 0.05f), "mirrorStem");
        box(cab, frame, Vec3(armX, top - 0.85f, z + 0.22f), Vec3(0.3f, 0.45f, 0.06f), "mirrorBack");
        box(cab, glass, Vec3(armX, top - 0.85f, z + 0.18f), Vec3(0.26f, 0.41f, 0.02f), "mirrorGlass");
    }
    box(cab, frame, Vec3(0, top - 0.06f, z), Vec3(model_.width - 0.1f, 0.12f, 0.14f), "header");
    box(cab, frame, Vec3(0, kWindowBottom + 0.04f, z), Vec3(model_.width - 0.1f, 0.08f, 0.14f), "sill");
}

void BusBuilder::cameras() {
    GameObject& cabRig = child(*root_, "CabRig", Vec3(0, kDriverEyeHeight - kCabRigEyeHeight,
                                                      f_.front - kCabRigWindscreen - 0.2f));
    // Looking a little down and toward the road's middle: the wheel and the dials
    // show above the HUD, and the door leaves at the right.
    const float eyeInRig = cabEyeZ() - cabRig.localPosition().z;
    GameObject& cab = child(cabRig, "IcCamera", Vec3(-kDriverX, kCabRigEyeHeight, eyeInRig), Vec3(17, 7, 0));
    Camera& cabCamera = cab.addComponent<Camera>();
    cabCamera.fieldOfView = 65;
    cabCamera.nearClip = 0.05f;
    cab.setActive(false);
    // The graphics settings switch the mirrors through this group and the bus
    // switches the camera inside it with the view: the picture shows only in the
    // cab view, and only while both have the mirrors on.
    GameObject& mirrors = child(cabRig, "Aynalar", Vec3(0));
    GameObject& mirror = child(mirrors, "AynaCam", Vec3(-1.3f, 0.54f, 5), Vec3(0, 200, 0));
    Camera& mirrorCamera = mirror.addComponent<Camera>();
    mirrorCamera.fieldOfView = 35;
    mirrorCamera.nearClip = 0.1f;
    mirrorCamera.farClip = 300;
    mirrorCamera.renderToTexture = true;
    mirrorCamera.textureWidth = 384;
    mirrorCamera.textureHeight = 192;
    mirrorCamera.depth = 1;
    buildMirrorView(scene_, mirror, mirrorCamera);
    mirror.setActive(false);

    GameObject& chaseRig = child(*root_, "ChaseRig", Vec3(0, kChaseRigHeight, f_.front - kChaseRigFront));
    GameObject& target = child(chaseRig, "target", Vec3(0, 3, -(model_.length - kChaseRigFront) - 8));
    GameObject& look = child(chaseRig, "looktarget", Vec3(0));
    bus_->target = &target;
    bus_->looktarget = &look;

    GameObject& nav = child(*root_, "Navcam", Vec3(0, kSmallMapHeight, kSmallMapAhead), Vec3(90, 0, 0));
    Camera& map = nav.addComponent<Camera>();
    map.fieldOfView = 60;
    map.farClip = 1200;
    map.renderToTexture = true;
    map.includeMapLayer = true;
    map.textureWidth = 512;
    map.textureHeight = 512;
    map.depth = 2;
    bus_->IcCamera = &cab;
    bus_->AynaCam = &mirror;
    bus_->Navcam = &nav;
    parts_.cabCamera = &cab;
    parts_.mirror = &mirror;
    parts_.mirrors = &mirrors;
}

void BusBuilder::sounds() {
    auto* audio = root_->getComponent<PlayerAudio>();
    audio->busSound = &soundClip(assets_, Sound::DieselEngine);
    audio->brakeAir = &soundClip(assets_, Sound::AirBrake);
    audio->busHorn = &soundClip(assets_, Sound::BusHorn);
    audio->busDoor = &soundClip(assets_, Sound::BusDoor);
    audio->busSignal = &soundClip(assets_, Sound::Indicator);
    audio->busWiper = &soundClip(assets_, Sound::Wiper);
    audio->busSwitch = &soundClip(assets_, Sound::Switch);
    audio->rainSound = &soundClip(assets_, Sound::Rain);
}

}  // namespace

GameObject& buildChaseCamera(Scene& scene) {
    GameObject& g = scene.createObject("ChaseCamera");
    g.setPosition(Vec3(0, 5, -16));
    Camera& camera = g.addComponent<Camera>();
    camera.fieldOfView = 60;
    camera.farClip = 1000;
    g.addComponent<CameraFollow>().dist = Vec3(0, 0.5f, 0);
    return g;
}

BusParts buildBus(Scene& scene, int busIndex, GameObject& chaseCamera) {
    return BusBuilder(scene, busIndex, chaseCamera).build();
}

}  // namespace cb
