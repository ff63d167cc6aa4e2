// The garage scene (4): a turntable floor, a camera and a sun, the six display
// models built from boxes after the bus model table, and the garage's labels and
// buttons wired to GarajMenu.
#include <string>

#include "bus/bus_models.h"
#include "menus/garaj_menu.h"
#include "platform/render/meshes.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "profile/language.h"
#include "profile/profile_keys.h"
#include "world/materials.h"
#include "world/menu_ui.h"
#include "world/scene_builders.h"

namespace cb {

namespace {

constexpr float kGroundClearance = 0.35f;  // metres, road to the underside of the body
constexpr float kJointGap = 0.6f;          // metres of bellows between articulated sections
// The stripe stands this far proud of the body's ends too, or its end faces share
// the body's plane and flicker against it.
constexpr float kStripeProud = 0.05f;

void addWheel(Scene& scene, GameObject& root, Assets& a, const BusModel& m, float z, float side) {
    const float d = m.wheelRadius * 2;
    addShape(scene, root, unitCylinder(a), surfaceMat(a, "garage tyre", {0.08f, 0.08f, 0.08f, 1}),
             Vec3(side * m.track / 2, m.wheelRadius, z), Vec3(d, 0.3f, d), Vec3(0, 0, 90), "wheel");
}

// One body section from `front` to `back` (metres along z from the front bumper).
void addSection(Scene& scene, GameObject& root, Assets& a, const BusModel& m, int index, float front, float back) {
    const float len = back - front;
    const float bodyH = m.height - kGroundClearance;
    const float zMid = m.length / 2 - front - len / 2;
    const std::string tag = std::to_string(index);
    addShape(scene, root, unitBox(a), surfaceMat(a, ("garage body " + tag).c_str(), m.body),
             Vec3(0, kGroundClearance + bodyH / 2, zMid), Vec3(m.width, bodyH, len), Vec3(0), "body");
    addShape(scene, root, unitBox(a), surfaceMat(a, "garage glass", {0.12f, 0.16f, 0.2f, 1}),
             Vec3(0, kGroundClearance + bodyH * 0.68f, zMid), Vec3(m.width + 0.04f, bodyH * 0.32f, len - 0.4f),
             Vec3(0), "windows");
    addShape(scene, root, unitBox(a), surfaceMat(a, ("garage stripe " + tag).c_str(), m.stripe),
             Vec3(0, kGroundClearance + bodyH * 0.3f, zMid), Vec3(m.width + 0.05f, 0.25f, len + kStripeProud),
             Vec3(0), "stripe");
}

GameObject& buildDisplayModel(Scene& scene, int index) {
    Assets& a = scene.engine().assets();
    const BusModel& m = busModel(index);
    GameObject& root = scene.createObject("Arac" + std::to_string(index));
    root.setLocalEulerAngles(Vec3(0, 210, 0));
    if (m.articulated) {
        addSection(scene, root, a, m, index, 0, m.jointFromFront - kJointGap / 2);
        addSection(scene, root, a, m, index, m.jointFromFront + kJointGap / 2, m.length);
        addShape(scene, root, unitBox(a), surfaceMat(a, "garage bellows", {0.1f, 0.1f, 0.1f, 1}),
                 Vec3(0, m.height / 2 + 0.1f, m.length / 2 - m.jointFromFront),
                 Vec3(m.width - 0.2f, m.height - 0.6f, kJointGap), Vec3(0), "bellows");
    } else {
        addSection(scene, root, a, m, index, 0, m.length);
    }
    const float frontAxle = m.length / 2 - m.frontOverhang;
    const float rearAxle = frontAxle - m.wheelbase;
    for (float side : {-1.0f, 1.0f}) {
        addWheel(scene, root, a, m, frontAxle, side);
        addWheel(scene, root, a, m, rearAxle, side);
        if (m.articulated) addWheel(scene, root, a, m, -m.length / 2 + 2.2f, side);
    }
    root.setActive(false);
    return root;
}

void buildStage(Scene& scene) {
    Assets& a = scene.engine().assets();
    GameObject& cam = scene.createObject("Main Camera");
    cam.addComponent<Camera>().fieldOfView = 45;
    cam.setLocalPosition(Vec3(-1, 4, -17));
    cam.lookAt(Vec3(-5.5f, 1.2f, 0));
    GameObject& sun = scene.createObject("Sun");
    sun.addComponent<Light>();
    sun.setLocalEulerAngles(Vec3(50, 30, 0));
    GameObject& floor = scene.createObject("Floor");
    addShape(scene, floor, unitCylinder(a), surfaceMat(a, "garage floor", {0.35f, 0.36f, 0.38f, 1}),
             Vec3(0, -0.05f, 0), Vec3(26, 0.1f, 26));
}

}  // namespace

void buildGarageScene(Scene& scene) {
    buildStage(scene);
    GarajMenu& g = scene.createObject("GarajMenu").addComponent<GarajMenu>();
    for (int i = 0; i < profile::kBusCount; ++i) g.Araclar.push_back(&buildDisplayModel(scene, i));

    MenuUi ui(scene);
    GameObject& canvas = ui.panel("Canvas", nullptr, {0, 0, 1280, 720}, {0, 0, 0, 0});
    GameObject& sheet = ui.panel("Sheet", &canvas, {30, 30, 520, 560});
    g.menutxt.push_back(&ui.label("headline", &sheet, {20, 14, 480, 44}, "", 34));
    // Rows 1..7: caption label i - 1 beside value label i.
    for (int row = 1; row <= 7; ++row) {
        const float y = 70 + 52.0f * float(row - 1);
        g.menudiltxt.push_back(&ui.label("caption" + std::to_string(row - 1), &sheet, {20, y, 220, 40}, ""));
        g.menutxt.push_back(&ui.label("value" + std::to_string(row), &sheet, {250, y, 250, 40}, ""));
    }
    // The owned count sits on the seventh caption's row.
    g.menutxt.push_back(&ui.label("owned", &sheet, {250, 70 + 52.0f * 7, 250, 40}, ""));
    g.menudiltxt.push_back(&ui.label("caption7", &sheet, {20, 70 + 52.0f * 7, 220, 40}, ""));
    // The message line sits between the buy and back buttons, clear of both.
    g.menutxt.push_back(
        &ui.label("message", &canvas, {0, -44, 660, 64, Anchor::bottom}, "", 24, TextAlign::center));

    Text* buyCaption = nullptr;
    Text* backCaption = nullptr;
    g.satinalbutton.push_back(
        &ui.button("SatinAl", &canvas, {-40, -40, 260, 72, Anchor::bottomRight}, g, "SatinAl", "", &buyCaption));
    g.menudiltxt.push_back(buyCaption);
    ui.button("GeriDon", &canvas, {40, -40, 260, 72, Anchor::bottomLeft}, g, "GeriDon", "", &backCaption);
    g.menudiltxt.push_back(backCaption);
    ui.button("OncekiArac", &canvas, {-330, -140, 90, 72, Anchor::bottomRight}, g, "OncekiArac", "<");
    ui.button("SonrakiArac", &canvas, {-40, -140, 90, 72, Anchor::bottomRight}, g, "SonrakiArac", ">");

    // The wallet box: the cash caption heads it and the cash line (which repeats the
    // caption before the balance) is its value, so the caption never stands alone.
    GameObject& wallet = ui.panel("Wallet", &canvas, {-30, 24, 320, 92, Anchor::topRight});
    g.menudiltxt.push_back(&ui.label("cashCaption", &wallet, {14, 6, 292, 30}, "", 18));
    g.menutxt.push_back(&ui.label("cash", &wallet, {14, 40, 292, 44}, "", 28, TextAlign::right));
    // The captions start in the language the main menu stores for a new player, so
    // a garage entered before any language was chosen shows no blank caption.
    profile::fillLabels(g.menudiltxt, g.en, 0, 0, g.menudiltxt.size());
}

}  // namespace cb
