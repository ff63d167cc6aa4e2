#include "world/hud_builder.h"

#include <cmath>
#include <optional>
#include <string>

#include "bus/bus_hud.h"
#include "bus/simple_car_controller.h"

namespace cb {

namespace {

constexpr Color kButtonColor{0.1f, 0.1f, 0.12f, 0.7f};
// The pedals are big and sit over the road: a fill of the asphalt's own grey
// vanished there, so they are darker and framed in light grey, and show on
// road, grass and pavement alike.
constexpr Color kPedalColor{0.12f, 0.12f, 0.14f, 0.92f};
constexpr Color kPedalFrame{0.8f, 0.8f, 0.84f, 0.9f};
constexpr float kPedalFrameWidth = 3;  // reference pixels
constexpr Color kDialFace{0.05f, 0.05f, 0.06f, 0.8f};
constexpr Color kDialMark{0.92f, 0.92f, 0.95f, 1};
constexpr Color kNeedleColor{1, 0.35f, 0.1f, 1};
constexpr Color kWheelDark{0.16f, 0.16f, 0.18f, 1};
// The speed needle's bar points here (degrees clockwise from up) before the bus
// turns it: with its rest turn of -60 the read-out 0 sits 84 degrees left of
// up and the 0-200 arc, at the rule's 0.84 degrees per read-out unit, is
// symmetric about the top.
constexpr float kSpeedNeedleRest = 216;
constexpr float kSecondNeedleRest = 225;
constexpr float kDialTop = 200;            // read-out at the end of the speed scale
constexpr int kMinorMarkStep = 10;         // read-out units between marks
constexpr int kMajorMarkStep = 20;
constexpr int kLabelledMarkStep = 40;
constexpr float kSecondDialTop = 100;
constexpr UiRect kSpeedometerRect{255, 500, 210, 210};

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

    Button& pedal(const std::string& name, GameObject& parent, UiRect rect, const std::string& caption,
                  const char* press, const char* release) {
        const float w = kPedalFrameWidth;
        panel(name + "Frame", parent, {rect.x - w, rect.y - w, rect.w + 2 * w, rect.h + 2 * w}, kPedalFrame);
        return hold(name, parent, rect, caption, bus_, press, release, kPedalColor);
    }

    SimpleCarController& bus() { return bus_; }
    BusHud& controls() { return controls_; }

private:
    Scene& scene_;
    SimpleCarController& bus_;
    BusHud& controls_;
};

using Slot = Ref<Button> BusHud::*;

// A white arrow in the middle of a button, turned `clockwise` degrees from up.
void arrow(Hud& hud, Button& button, float clockwise, glm::vec2 size) {
    const UiRect r = button.rect;
    Panel& p = hud.panel(button.gameObject().name() + "Arrow", button.gameObject(),
                         {(r.w - size.x) / 2, (r.h - size.y) / 2, size.x, size.y}, {0.95f, 0.95f, 0.97f, 1});
    p.shape = PanelShape::triangle;
    p.gameObject().setLocalEulerAngles(Vec3(0, 0, -clockwise));
}

// One HUD button: object name, caption, the bus operation it runs, its BusHud field.
struct ButtonEntry {
    const char* name;
    const char* caption;
    const char* operation;
    Slot slot;
};

// A small round lamp in a toggle button's top right corner; BusHud lights it.
void lamp(Hud& hud, Button& button, HudToggle toggle) {
    Panel& p = hud.panel(button.gameObject().name() + "Lamp", button.gameObject(),
                         {-6, 6, 14, 14, Anchor::topRight}, {0.18f, 0.18f, 0.2f, 1});
    p.shape = PanelShape::circle;
    hud.controls().lamps.push_back(ToggleLamp{toggle, &p});
}

void cabButtons(Hud& hud, GameObject& root) {
    struct Toggle {
        ButtonEntry button;
        std::optional<HudToggle> lamp;  // the doors show their state on the bus itself
    };
    static const Toggle kRow[] = {
        {{"LightsButton", "LIGHTS", "OnFarlar", &BusHud::lightsButton}, HudToggle::lights},
        {{"LeftSignalButton", "", "SolSinyal", &BusHud::leftSignalButton}, HudToggle::leftSignal},
        {{"HazardButton", "HAZARD", "Dortluler", &BusHud::hazardButton}, HudToggle::hazard},
        {{"RightSignalButton", "", "SagSinyal", &BusHud::rightSignalButton}, HudToggle::rightSignal},
        {{"WiperButton", "WIPER", "SilecekAc", &BusHud::wiperButton}, HudToggle::wiper},
        {{"DoorButton", "DOORS", "KapiAc", &BusHud::doorButton}, std::nullopt},
        {{"CameraButton", "CAB", "AnaKamera", &BusHud::cameraButton}, HudToggle::camera},
        {{"MirrorButton", "MIRROR", "AynaAc", &BusHud::mirrorButton}, HudToggle::mirror},
    };
    float x = 590;
    for (const Toggle& t : kRow) {
        const ButtonEntry& e = t.button;
        Button& b = hud.click(e.name, root, {x, 10, 80, 56}, e.caption, e.operation);
        hud.controls().*e.slot = &b;
        if (t.lamp) lamp(hud, b, *t.lamp);
        x += 86;
    }
    // The indicator buttons carry arrows rather than a caption.
    arrow(hud, *hud.controls().leftSignalButton, -90, {26, 30});
    arrow(hud, *hud.controls().rightSignalButton, 90, {26, 30});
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

// A clear square over the whole of `parent` (a dial, the wheel): the UI turns an
// element about its own centre by its object's z angle, so whatever hangs under
// a pivot turns about the dial's centre.
GameObject& pivot(Hud& hud, GameObject& parent, const std::string& name, float size) {
    return hud.panel(name, parent, {0, 0, size, size}, {0, 0, 0, 0}).gameObject();
}

// A bar from `inner` to `outer` (reference pixels from the centre of a `size`
// square), pointing `clockwise` degrees from straight up.
Panel& spoke(Hud& hud, GameObject& parent, const std::string& name, float size, float clockwise, float inner,
             float outer, float width, Color color) {
    const float a = glm::radians(clockwise), length = outer - inner;
    const glm::vec2 centre = glm::vec2(size / 2) + (inner + outer) / 2 * glm::vec2(std::sin(a), -std::cos(a));
    Panel& bar = hud.panel(name, parent, {centre.x - width / 2, centre.y - length / 2, width, length}, color);
    bar.gameObject().setLocalEulerAngles(Vec3(0, 0, -clockwise));
    return bar;
}

// A round instrument: a dark face with a light bezel, `size` reference pixels wide.
GameObject& dial(Hud& hud, GameObject& parent, const char* name, UiRect rect) {
    Panel& face = hud.panel(name, parent, rect, kDialFace);
    face.shape = PanelShape::circle;
    Panel& bezel = hud.panel(std::string(name) + "Bezel", face.gameObject(), {0, 0, rect.w, rect.h}, {0.6f, 0.6f, 0.65f, 1});
    bezel.shape = PanelShape::ring;
    bezel.lineWidth = 3;
    return face.gameObject();
}

struct MarkSteps {
    int minor, major, labelled;  // read-out units; 0: none
};

// Marks every `minor` read-out units from 0 to `top`, each a pivot turned by the
// needle's own rule for that speed with the needle's rest under it, so the needle
// lies exactly over the mark of the speed it shows. Major marks are longer.

void marks(Hud& hud, GameObject& face, float size, float rest, float (*rule)(float), float top, MarkSteps steps) {
    const float r = size / 2;
    for (int readout = 0; float(readout) <= top; readout += steps.minor) {
        const float turn = rule(float(readout) / SimpleCarController::kReadoutPerMetrePerSecond);
        const bool major = steps.major > 0 && readout % steps.major == 0;
        const bool labelled = steps.labelled > 0 && readout % steps.labelled == 0;
        const std::string id = std::to_string(readout);
        GameObject& p = pivot(hud, face, "Mark" + id, size);
        p.setLocalEulerAngles(Vec3(0, 0, turn));
        spoke(hud, p, "MarkBar" + id, size, rest, r * (major ? 0.76f : 0.84f), r * 0.93f, major ? 3 : 2, kDialMark);
        if (!labelled) continue;
        const float at = glm::radians(rest - turn);
        const glm::vec2 c = glm::vec2(r) + r * 0.6f * glm::vec2(std::sin(at), -std::cos(at));
        hud.label("MarkText" + id, face, {c.x - 20, c.y - 10, 40, 20}, id, 16);
    }
}

// A needle turning about its dial's centre; the bus turns the returned pivot.
GameObject& needle(Hud& hud, GameObject& face, const char* name, float size, float rest, Color color) {
    GameObject& p = pivot(hud, face, name, size);
    spoke(hud, p, std::string(name) + "Bar", size, rest, -size * 0.08f, size * 0.42f, 5, color);
    Panel& hub = hud.panel(std::string(name) + "Hub", face, {size / 2 - 9, size / 2 - 9, 18, 18}, {0.25f, 0.25f, 0.28f, 1});
    hub.shape = PanelShape::circle;
    hub.order = 1;  // over the needle
    return p;
}

float speedRule(float metresPerSecond) { return SimpleCarController::speedNeedleAngle(metresPerSecond); }
float secondRule(float metresPerSecond) { return SimpleCarController::secondNeedleAngle(metresPerSecond); }

// The instruments left of the picture's middle and the pedals, gear and horn
// right of it: in the chase view the bus's rear stays clear.
void driving(Hud& hud, GameObject& root) {
    SimpleCarController& bus = hud.bus();
    BusHud& controls = hud.controls();
    controls.brakePedal = &hud.pedal("BrakePedal", root, {1000, 520, 110, 180}, "BRAKE", "Fren", "FrendenCek");
    controls.gasPedal = &hud.pedal("GasPedal", root, {1130, 480, 130, 220}, "GAS", "Gaz", "GazdanCek");
    Button& gear = hud.click("GearButton", root, {800, 620, 80, 80}, "", "vitesdegis");
    controls.gearButton = &gear;
    bus.vitesText = &hud.label("GearText", gear.gameObject(), {0, 0, 80, 80}, "D", 40);
    controls.hornButton = &hud.hold("HornButton", root, {895, 630, 95, 70}, "HORN", bus, "KornaBas", "KornaCek");
    const float size = kSpeedometerRect.w;
    GameObject& speedometer = dial(hud, root, "Speedometer", kSpeedometerRect);
    marks(hud, speedometer, size, kSpeedNeedleRest, speedRule, kDialTop,
          {kMinorMarkStep, kMajorMarkStep, kLabelledMarkStep});
    bus.hiztext = &hud.label("SpeedText", speedometer, {size / 2 - 50, size * 0.66f, 100, 30}, "0 kmh", 22);
    bus.ibre = &needle(hud, speedometer, "ibre", size, kSpeedNeedleRest, kNeedleColor);
    GameObject& second = dial(hud, root, "Dial2", {470, 612, 88, 88});
    marks(hud, second, 88, kSecondNeedleRest, secondRule, kSecondDialTop, {kMajorMarkStep, kMajorMarkStep, 0});
    bus.ibre2 = &needle(hud, second, "ibre2", 88, kSecondNeedleRest, {1, 1, 1, 1});
}

// The drawn steering wheel: rim, three spokes, hub and the top-centre mark, on
// a pivot the control turns as the player steers.
void wheelDrawing(Hud& hud, GameObject& parent, float size) {
    const float r = size / 2;
    Panel& rim = hud.panel("WheelRim", parent, {0, 0, size, size}, kWheelDark);
    rim.shape = PanelShape::ring;
    rim.lineWidth = 22;
    for (float clockwise : {90.0f, 180.0f, 270.0f})
        spoke(hud, parent, "WheelSpoke" + std::to_string(int(clockwise)), size, clockwise, 0, r - 12, 18, kWheelDark);
    Panel& hub = hud.panel("WheelHub", parent, {r - 30, r - 30, 60, 60}, {0.24f, 0.24f, 0.27f, 1});
    hub.shape = PanelShape::circle;
    spoke(hud, parent, "WheelMark", size, 0, r - 22, r, 14, kNeedleColor);
}

void steering(Hud& hud, GameObject& root) {
    SimpleCarController& bus = hud.bus();
    constexpr float kWheelSize = 220;
    // The wheel: a slider the pointer drags, with the drawn wheel over it.
    GameObject& wheel = hud.object("YonDireksiyon", root);
    Slider& grip = wheel.addComponent<Slider>();
    grip.rect = {20, 480, kWheelSize, kWheelSize};
    grip.minValue = -1;
    grip.maxValue = 1;
    grip.drawTrack = false;
    auto& control = wheel.addComponent<SteeringWheelControl>();
    control.grip = &grip;
    GameObject& drawn = pivot(hud, wheel, "WheelVisual", kWheelSize);
    wheelDrawing(hud, drawn, kWheelSize);
    control.visual = &drawn;
    hud.controls().steeringWheel = &control;
    bus.YonDireksiyon = &wheel;
    // The arrow panel stays hidden unless the player chose arrow steering.
    GameObject& arrows = hud.object("OkKontrol", root);
    auto& arrowControl = arrows.addComponent<ArrowSteeringControl>();
    hud.controls().arrows = &arrowControl;
    Button& left = hud.hold("ArrowLeft", arrows, {20, 560, 110, 140}, "", arrowControl, "pressLeft", "releaseLeft");
    Button& right = hud.hold("ArrowRight", arrows, {140, 560, 110, 140}, "", arrowControl, "pressRight", "releaseRight");
    arrow(hud, left, -90, {60, 70});
    arrow(hud, right, 90, {60, 70});
    hud.controls().arrowLeft = &left;
    hud.controls().arrowRight = &right;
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
    BusHud& controls = root.addComponent<BusHud>();
    controls.bus = &bus;
    Hud hud(scene, bus, controls);
    Camera* mapCamera = bus.Navcam ? bus.Navcam->getComponent<Camera>() : nullptr;
    cabButtons(hud, root);
    lookButtons(hud, root);
    driving(hud, root);
    steering(hud, root);
    warning(hud, root);
    Text* gps = maps(hud, root, mapCamera);
    return {&root, gps};
}

DialPlacement speedometerPlacement() {
    const UiRect r = kSpeedometerRect;
    return {{r.x + r.w / 2, r.y + r.h / 2}, r.w / 2};
}

float speedometerPointing(float readout) {
    return kSpeedNeedleRest -
           SimpleCarController::speedNeedleAngle(readout / SimpleCarController::kReadoutPerMetrePerSecond);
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
