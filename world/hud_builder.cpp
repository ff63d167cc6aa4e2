#include "world/hud_builder.h"

#include <cmath>
#include <string>

#include "bus/bus_hud.h"
#include "bus/simple_car_controller.h"

namespace cb {

namespace {

constexpr Color kButtonColor{0.1f, 0.1f, 0.12f, 0.7f};
constexpr Color kPedalColor{0.2f, 0.2f, 0.22f, 0.85f};
// The needles' bars point here (degrees clockwise from up) before the bus turns
// them: the speed needle's rest turn is -60, so both rest pointing down-left.
constexpr float kSpeedNeedleRest = 165;
constexpr float kSecondNeedleRest = 225;

class Hud {
public:
    Hud(Scene& scene, SimpleCarController& bus, BusHud& controls) : scene_(scene), bus_(bus), controls_(controls) {}

    GameObject& object(const std::string& name, GameObject& parent) {
        GameObject& g = scene_.createObject(name, &parent);
        g.setLayer(kLayerUi);
        return g;
    }
    Panel& panel(const std::string& name, GameObject& parent, UiRect rect, Color color) {
        Panel& p = object(name, parent).addComponent<Panel>();
        p.rect = rect;
        p.color = color;
        return p;
    }
    Text& label(const std::string& name, GameObject& parent, UiRect rect, const std::string& text, float size) {
        Text& t = object(name, parent).addComponent<Text>();
        t.rect = rect;
        t.text = text;
        t.fontSize = size;
        t.align = TextAlign::center;
        return t;
    }
    Button& button(const std::string& name, GameObject& parent, UiRect rect, const std::string& caption,
                   Color color = kButtonColor) {
        Button& b = object(name, parent).addComponent<Button>();
        b.rect = rect;
        b.caption = caption;
        b.color = color;
        return b;
    }
    Button& click(const std::string& name, GameObject& parent, UiRect rect, const std::string& caption,
                  const char* operation) {
        Button& b = button(name, parent, rect, caption);
        b.onClick.push_back(UiAction{&bus_, operation});
        return b;
    }
    Button& hold(const std::string& name, GameObject& parent, UiRect rect, const std::string& caption,
                 Component& target, const char* press, const char* release, Color color = kButtonColor) {
        Button& b = button(name, parent, rect, caption, color);
        b.onPress.push_back(UiAction{&target, press});
        b.onRelease.push_back(UiAction{&target, release});
        return b;
    }

    SimpleCarController& bus() { return bus_; }
    BusHud& controls() { return controls_; }

private:
    Scene& scene_;
    SimpleCarController& bus_;
    BusHud& controls_;
};

using Slot = Ref<Button> BusHud::*;

// One HUD button: object name, caption, the bus operation it runs, its BusHud field.
struct ButtonEntry {
    const char* name;
    const char* caption;
    const char* operation;
    Slot slot;
};

void cabButtons(Hud& hud, GameObject& root) {
    static const ButtonEntry kRow[] = {
        {"LightsButton", "LIGHTS", "OnFarlar", &BusHud::lightsButton},
        {"LeftSignalButton", "<", "SolSinyal", &BusHud::leftSignalButton},
        {"HazardButton", "HAZARD", "Dortluler", &BusHud::hazardButton},
        {"RightSignalButton", ">", "SagSinyal", &BusHud::rightSignalButton},
        {"WiperButton", "WIPER", "SilecekAc", &BusHud::wiperButton},
        {"DoorButton", "DOORS", "KapiAc", &BusHud::doorButton},
        {"CameraButton", "CAMERA", "AnaKamera", &BusHud::cameraButton},
        {"MirrorButton", "MIRROR", "AynaAc", &BusHud::mirrorButton},
    };
    float x = 500;
    for (const ButtonEntry& e : kRow) {
        hud.controls().*e.slot = &hud.click(e.name, root, {x, 10, 84, 56}, e.caption, e.operation);
        x += 92;
    }
    hud.bus().KapiButton = hud.controls().doorButton;
}

void lookButtons(Hud& hud, GameObject& root) {
    static const ButtonEntry kColumn[] = {
        {"LookLeftButton", "LOOK L", "SolKameraAc", &BusHud::lookLeftButton},
        {"LookLeftRearButton", "L-REAR", "SolArkaKameraAc", &BusHud::lookLeftRearButton},
        {"LookRearButton", "REAR", "GeriKameraAc", &BusHud::lookRearButton},
        {"LookRightRearButton", "R-REAR", "SagArkaKameraAc", &BusHud::lookRightRearButton},
        {"LookRightButton", "LOOK R", "SagKameraAc", &BusHud::lookRightButton},
    };
    float y = 90;
    for (const ButtonEntry& e : kColumn) {
        hud.controls().*e.slot =
            &hud.hold(e.name, root, {1190, y, 80, 50}, e.caption, hud.bus(), e.operation, "SagSolGeriKameraKapat");
        y += 58;
    }
}

// A round instrument: a dark panel the needles and ticks sit on.
GameObject& dial(Hud& hud, GameObject& parent, const char* name, UiRect rect) {
    return hud.panel(name, parent, rect, {0.05f, 0.05f, 0.06f, 0.7f}).gameObject();
}

// A needle turning about its dial's centre. The UI turns an element about its own
// centre by its object's z angle, so the needle object is a clear square over the
// whole dial and the visible bar is its child, pointing `restClockwise` degrees
// clockwise from straight up while the object's angle is 0.
GameObject& needle(Hud& hud, GameObject& dialObject, const char* name, float dialSize, float restClockwise,
                   Color color) {
    GameObject& pivot = hud.panel(name, dialObject, {0, 0, dialSize, dialSize}, {0, 0, 0, 0}).gameObject();
    const float length = dialSize * 0.4f, half = dialSize / 2, a = glm::radians(restClockwise);
    const glm::vec2 centre = glm::vec2(half) + length / 2 * glm::vec2(std::sin(a), -std::cos(a));
    GameObject& bar = hud.panel(std::string(name) + "Bar", pivot, {centre.x - 3, centre.y - length / 2, 6, length}, color)
                          .gameObject();
    bar.setLocalEulerAngles(Vec3(0, 0, -restClockwise));
    return pivot;
}

void driving(Hud& hud, GameObject& root) {
    SimpleCarController& bus = hud.bus();
    BusHud& controls = hud.controls();
    controls.brakePedal = &hud.hold("BrakePedal", root, {1000, 520, 110, 180}, "BRAKE", bus, "Fren", "FrendenCek",
                                    kPedalColor);
    controls.gasPedal = &hud.hold("GasPedal", root, {1130, 480, 130, 220}, "GAS", bus, "Gaz", "GazdanCek", kPedalColor);
    Button& gear = hud.click("GearButton", root, {880, 610, 90, 90}, "", "vitesdegis");
    controls.gearButton = &gear;
    bus.vitesText = &hud.label("GearText", gear.gameObject(), {0, 0, 90, 90}, "D", 44);
    controls.hornButton = &hud.hold("HornButton", root, {290, 620, 110, 80}, "HORN", bus, "KornaBas", "KornaCek");
    GameObject& speedometer = dial(hud, root, "Speedometer", {555, 530, 180, 180});
    bus.ibre = &needle(hud, speedometer, "ibre", 180, kSpeedNeedleRest, {1, 0.35f, 0.1f, 1});
    for (int readout = 0; readout <= 160; readout += 40) {
        // The needle's angle for a read-out h (5 x m/s) is its rest plus 4.2 x h / 5.
        const float at = glm::radians(kSpeedNeedleRest + 60 + 4.2f * float(readout) / 5);
        const glm::vec2 c = glm::vec2(90, 90) + 66.0f * glm::vec2(std::sin(at), -std::cos(at));
        hud.label("Tick" + std::to_string(readout), speedometer, {c.x - 20, c.y - 10, 40, 20}, std::to_string(readout),
                  15);
    }
    // The needles sweep the dial's left half; the read-out sits in the right half.
    bus.hiztext = &hud.label("SpeedText", speedometer, {88, 112, 88, 36}, "0 kmh", 24);
    GameObject& second = dial(hud, root, "Dial2", {750, 610, 100, 100});
    bus.ibre2 = &needle(hud, second, "ibre2", 100, kSecondNeedleRest, {1, 1, 1, 1});
}

void steering(Hud& hud, GameObject& root) {
    SimpleCarController& bus = hud.bus();
    // The wheel: a slider the pointer drags, with the drawn wheel over it.
    GameObject& wheel = hud.object("YonDireksiyon", root);
    Slider& grip = wheel.addComponent<Slider>();
    grip.rect = {30, 470, 230, 230};
    grip.minValue = -1;
    grip.maxValue = 1;
    auto& control = wheel.addComponent<SteeringWheelControl>();
    control.grip = &grip;
    GameObject& drawn = hud.panel("WheelVisual", wheel, {0, 0, 230, 230}, {0, 0, 0, 0}).gameObject();
    hud.panel("WheelRim", drawn, {0, 0, 230, 230}, {0.3f, 0.3f, 0.32f, 1});
    hud.panel("WheelSpoke", drawn, {10, 103, 210, 24}, {0.12f, 0.12f, 0.13f, 0.95f});
    hud.panel("WheelColumn", drawn, {103, 115, 24, 105}, {0.12f, 0.12f, 0.13f, 0.95f});
    hud.panel("WheelMark", drawn, {107, 8, 16, 28}, {1, 0.35f, 0.1f, 1});
    control.visual = &drawn;
    hud.controls().steeringWheel = &control;
    bus.YonDireksiyon = &wheel;
    // The arrow panel stays hidden unless the player chose arrow steering.
    GameObject& arrows = hud.object("OkKontrol", root);
    auto& arrowControl = arrows.addComponent<ArrowSteeringControl>();
    hud.controls().arrows = &arrowControl;
    hud.controls().arrowLeft = &hud.hold("ArrowLeft", arrows, {30, 560, 110, 140}, "<", arrowControl, "pressLeft", "releaseLeft");
    hud.controls().arrowRight =
        &hud.hold("ArrowRight", arrows, {160, 560, 110, 140}, ">", arrowControl, "pressRight", "releaseRight");
    arrows.setActive(false);
    bus.OkKontrol = &arrows;
}

void warning(Hud& hud, GameObject& root) {
    Panel& panel = hud.panel("UyariPanel", root, {390, 90, 500, 60}, {1, 1, 1, 0.85f});
    hud.bus().UyariText = &hud.label("UyariText", panel.gameObject(), {0, 0, 500, 60}, "", 28);
    panel.gameObject().setActive(false);
    hud.bus().UyariPanel = &panel.gameObject();
}

Text* maps(Hud& hud, GameObject& root, Camera* mapCamera) {
    Panel& small = hud.panel("SmallMap", root, {10, 10, 260, 190}, {0.1f, 0.12f, 0.1f, 1});
    small.cameraImage = mapCamera;
    BusHud& controls = hud.controls();
    controls.mapButton = &hud.click("MapButton", root, {10, 10, 260, 190}, "", "BigMap");
    controls.mapButton->color = {0, 0, 0, 0};
    Text& gps = hud.label("GpsText", root, {10, 204, 260, 30}, "", 20);
    Panel& big = hud.panel("BigMapPanel", root, {0, 0, 1280, 720}, {0.1f, 0.12f, 0.1f, 1});
    big.cameraImage = mapCamera;
    big.order = 100;  // over the rest of the HUD
    GameObject& bigObject = big.gameObject();
    controls.mapCloseButton = &hud.click("MapCloseButton", bigObject, {1180, 10, 90, 60}, "X", "MapKapat");
    controls.mapLeftButton = &hud.click("MapLeftButton", bigObject, {470, 640, 100, 60}, "<", "SolaGit");
    controls.mapUpButton = &hud.click("MapUpButton", bigObject, {590, 575, 100, 60}, "^", "YukariGit");
    controls.mapDownButton = &hud.click("MapDownButton", bigObject, {590, 645, 100, 60}, "v", "AsagiGit");
    controls.mapRightButton = &hud.click("MapRightButton", bigObject, {710, 640, 100, 60}, ">", "SagaGit");
    bigObject.setActive(false);
    hud.bus().BigMapPanel = &bigObject;
    return &gps;
}

}  // namespace

HudParts buildBusHud(Scene& scene, GameObject& busRoot, SimpleCarController& bus) {
    GameObject& root = scene.createObject("HUD", &busRoot);
    root.setLayer(kLayerUi);
    Hud hud(scene, bus, root.addComponent<BusHud>());
    Camera* mapCamera = bus.Navcam ? bus.Navcam->getComponent<Camera>() : nullptr;
    cabButtons(hud, root);
    lookButtons(hud, root);
    driving(hud, root);
    steering(hud, root);
    warning(hud, root);
    Text* gps = maps(hud, root, mapCamera);
    return {&root, gps};
}

void buildMirrorView(Scene& scene, GameObject& mirror, Camera& camera) {
    GameObject& view = scene.createObject("MirrorView", &mirror);
    view.setLayer(kLayerUi);
    Panel& panel = view.addComponent<Panel>();
    panel.rect = {10, 245, 300, 150};
    panel.color = {0, 0, 0, 1};
    panel.cameraImage = &camera;
}

}  // namespace cb
