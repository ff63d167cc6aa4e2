#include "world/hud_builder.h"

#include <string>

#include "bus/bus_hud.h"
#include "bus/simple_car_controller.h"

namespace cb {

namespace {

constexpr Color kButtonColor{0.1f, 0.1f, 0.12f, 0.7f};
constexpr Color kPedalColor{0.2f, 0.2f, 0.22f, 0.85f};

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

void cabButtons(Hud& hud, GameObject& root) {
    struct Entry {
        const char* name;
        const char* caption;
        const char* operation;
        Slot slot;
    };
    static const Entry kRow[] = {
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
    for (const Entry& e : kRow) {
        hud.controls().*e.slot = &hud.click(e.name, root, {x, 10, 84, 56}, e.caption, e.operation);
        x += 92;
    }
    hud.bus().KapiButton = hud.controls().doorButton;
}

void lookButtons(Hud& hud, GameObject& root) {
    struct Entry {
        const char* name;
        const char* caption;
        const char* operation;
        Slot slot;
    };
    static const Entry kColumn[] = {
        {"LookLeftButton", "LOOK L", "SolKameraAc", &BusHud::lookLeftButton},
        {"LookLeftRearButton", "L-REAR", "SolArkaKameraAc", &BusHud::lookLeftRearButton},
        {"LookRearButton", "REAR", "GeriKameraAc", &BusHud::lookRearButton},
        {"LookRightRearButton", "R-REAR", "SagArkaKameraAc", &BusHud::lookRightRearButton},
        {"LookRightButton", "LOOK R", "SagKameraAc", &BusHud::lookRightButton},
    };
    float y = 90;
    for (const Entry& e : kColumn) {
        hud.controls().*e.slot =
            &hud.hold(e.name, root, {1190, y, 80, 50}, e.caption, hud.bus(), e.operation, "SagSolGeriKameraKapat");
        y += 58;
    }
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
    Panel& dial = hud.panel("Speedometer", root, {540, 610, 200, 100}, {0, 0, 0, 0.55f});
    bus.hiztext = &hud.label("SpeedText", dial.gameObject(), {0, 0, 200, 100}, "0 kmh", 36);
}

void steering(Hud& hud, GameObject& root) {
    SimpleCarController& bus = hud.bus();
    Panel& wheel = hud.panel("YonDireksiyon", root, {30, 470, 230, 230}, {0.05f, 0.05f, 0.05f, 0.55f});
    hud.controls().steeringWheel = &wheel.gameObject().addComponent<SteeringWheelControl>();
    hud.label("WheelText", wheel.gameObject(), {0, 95, 230, 40}, "STEER", 22);
    bus.YonDireksiyon = &wheel.gameObject();
    // The arrow panel stays hidden unless the player chose arrow steering.
    GameObject& arrows = hud.object("OkKontrol", root);
    auto& control = arrows.addComponent<ArrowSteeringControl>();
    hud.controls().arrows = &control;
    hud.controls().arrowLeft = &hud.hold("ArrowLeft", arrows, {30, 560, 110, 140}, "<", control, "pressLeft", "releaseLeft");
    hud.controls().arrowRight =
        &hud.hold("ArrowRight", arrows, {160, 560, 110, 140}, ">", control, "pressRight", "releaseRight");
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
