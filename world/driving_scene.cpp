// The driving scene (build index 3): the city, the six buses (each with its route
// catalogue fitted), the shared chase camera, the route templates, the trip setup
// with its exit panel, the graphics settings panel and its button, and the rain.
// Only the bus chosen in the main menu is switched on, by the trip setup.
#include <array>
#include <string>

#include "menus/oyun_ayarlari.h"
#include "menus/setting_switch.h"
#include "menus/trip_info.h"
#include "platform/core/engine.h"
#include "platform/render/meshes.h"
#include "platform/render/rain_volume.h"
#include "platform/core/scene.h"
#include "profile/profile_keys.h"
#include "trip/hatlar.h"
#include "trip/oyun_kurulum.h"
#include "trip/rain_streaks.h"
#include "world/bus_builder.h"
#include "world/city.h"
#include "world/materials.h"
#include "world/menu_ui.h"
#include "world/scene_builders.h"
#include "world/trip_templates.h"

namespace cb {

namespace {

// Streak boxes made for each rain object, so the scene holds 40 times OyunKurulum::kRainObjects of
// them; raising either number multiplies the box count.
constexpr int kStreaksPerRainObject = 40;
// Slots 0 to 3 belong to the exit panel and 4 to 9 to the settings panel. A further label needs
// this raised and a slot index of its own, or it writes past the array.
constexpr int kLocalisedLabels = 10;
// Start value of the settings slider. It is assigned without clamping here, so keep it between
// kMinDrawDistance and kMaxDrawDistance.
constexpr float kInitialDrawDistance = 500;  // metres
constexpr int kOverHud = 50;  // drawing order of the scene's panels: above the bus's HUD, under the big map

using Labels = std::array<Text*, kLocalisedLabels>;

void buildRain(Scene& scene, OyunKurulum& setup) {
    Assets& a = scene.engine().assets();
    Material& water = surfaceMat(a, "rain.streak", {0.75f, 0.8f, 0.9f, 0.35f});
    for (int i = 0; i < OyunKurulum::kRainObjects; ++i) {
        GameObject& rain = scene.createObject("Yagmur" + std::to_string(i));
        // The objects share one full density: with 4 of them each would carry 0.25, so the total
        // stays 1 however many there are.
        rain.addComponent<RainVolume>().density = 1.0f / OyunKurulum::kRainObjects;
        rain.addComponent<RainStreaks>();
        // Each streak is an upright box 1.5 cm thick and 70 cm tall, created at the rain object's
        // own origin.
        for (int s = 0; s < kStreaksPerRainObject; ++s)
            addShape(scene, rain, unitBox(a), water, Vec3(0), {0.015f, 0.7f, 0.015f}, Vec3(0), "streak")
                .castShadows = false;
        // Rain starts switched off. The setup keeps a pointer to each object, in index order, so
        // it can reach them while they are inactive.
        rain.setActive(false);
        setup.Yagmurlar.push_back(&rain);
    }
}

// Builds the panel hidden and hands it back for the caller to store in the setup. The buttons name
// their operations on `setup` as strings, so renaming one there means changing the string here
// too. Three 180-wide buttons with 20 between them leave a margin of 30 on each side of the
// 640-wide panel.
GameObject& buildExitPanel(Scene& scene, OyunKurulum& setup, Labels& labels) {
    MenuUi ui(scene);
    GameObject& panel = ui.panel("CikisPanel", nullptr, {0, 0, 640, 300, Anchor::center}, {0.05f, 0.07f, 0.1f, 0.92f});
    labels[0] = &ui.label("CikisMesaj", &panel, {30, 30, 580, 110},
                          "Oyundan çıkış yapıyorsunuz. Mevcut ilerlemeniz silinecek!", 26, TextAlign::center);
    ui.button("AnaMenuButon", &panel, {30, 200, 180, 70}, setup, "AnamenuyeDon", "Ana Menü", &labels[1]);
    ui.button("CikisButon", &panel, {230, 200, 180, 70}, setup, "CikisYap", "Çıkış Yap", &labels[2]);
    ui.button("VazgecButon", &panel, {430, 200, 180, 70}, setup, "Vazgec", "Vazgeç", &labels[3]);
    panel.getComponent<Panel>()->order = kOverHud;
    panel.setActive(false);
    return panel;
}

// A switch of the settings panel: a button flipping one flag, tinted while it is on.
void settingSwitch(MenuUi& ui, GameObject& panel, UiRect rect, OyunAyarlari& settings, SettingSwitch::Flag flag,
                   const char* operation, const char* caption, Text** label = nullptr) {
    // The operation also names the object, so "Anisfunc" gives "SwitchAnisfunc"; two switches with
    // the same operation would share a name.
    Button& button = ui.button(std::string("Switch") + operation, &panel, rect, settings, operation, caption, label);
    auto& view = button.gameObject().addComponent<SettingSwitch>();
    view.settings = &settings;
    view.flag = flag;
}

void buildSettings(Scene& scene, Labels& labels, const RefList<Camera>& cameras, const RefList<GameObject>& mirrors) {
    MenuUi ui(scene);
    // The settings component sits on an object of its own rather than on the panel, so hiding the
    // panel does not deactivate it.
    GameObject& root = scene.createObject("OyunAyarlari");
    OyunAyarlari& settings = root.addComponent<OyunAyarlari>();
    settings.Kameralar = cameras;
    settings.Aynalar = mirrors;

    GameObject& panel = ui.panel("AyarPanel", nullptr, {0, 0, 700, 470, Anchor::center}, {0.05f, 0.07f, 0.1f, 0.94f});
    labels[4] = &ui.label("AyarBaslik", &panel, {0, 20, 700, 50, Anchor::top}, "Oyun Ayarları", 32, TextAlign::center);
    using Flag = SettingSwitch::Flag;
    // This switch and the next pass no label slot, so their captions stay out of the list given to
    // the setup.
    settingSwitch(ui, panel, {40, 90, 190, 60}, settings, Flag::aniso, "Anisfunc", "Anisotropic");
    settingSwitch(ui, panel, {255, 90, 190, 60}, settings, Flag::aa, "AAfunc", "Anti-aliasing");
    settingSwitch(ui, panel, {470, 90, 190, 60}, settings, Flag::ayna, "Aynafunc", "Dikiz Aynaları", &labels[5]);
    labels[6] = &ui.label("CizimBaslik", &panel, {40, 175, 620, 36}, "Kamera Çizim Mesafesi", 24);
    Slider& slider = ui.slider("CizimSlider", &panel, {40, 215, 620, 36});
    slider.interactable = true;
    slider.minValue = OyunAyarlari::kMinDrawDistance;
    slider.maxValue = OyunAyarlari::kMaxDrawDistance;
    slider.value = kInitialDrawDistance;
    settings.cizimSlider = &slider;
    labels[7] = &ui.label("Ipucu", &panel, {40, 265, 620, 90}, "", 18);
    ui.button("UygulaButon", &panel, {120, 380, 200, 64}, settings, "Uygula", "Uygula", &labels[8]);
    ui.button("KapatButon", &panel, {380, 380, 200, 64}, settings, "Kapat", "Kapat", &labels[9]);
    panel.getComponent<Panel>()->order = kOverHud;
    panel.setActive(false);
    settings.Panel = &panel;

    // Has no parent panel, so it stays on screen while the settings panel is hidden and can open
    // it.
    ui.button("AyarButon", nullptr, {10, 405, 130, 48}, settings, "PanelAc", "SETTINGS");
}

// Between the small map and the cab buttons, so it covers neither the road ahead
// nor the bus in the chase view.
void buildTripInfo(Scene& scene) {
    MenuUi ui(scene);
    GameObject& panel = ui.panel("TripInfo", nullptr, {280, 10, 300, 56}, {0.05f, 0.05f, 0.06f, 0.7f});
    TripInfo& info = panel.addComponent<TripInfo>();
    info.label = &ui.label("TripInfoText", &panel, {8, 0, 284, 56}, "", 18, TextAlign::center);
}

// The setup stores addresses, not copies, so these materials must outlive it.
void fitMaterials(Assets& a, OyunKurulum& setup) {
    setup.Gunes = &skyClearMat(a);
    setup.YagmurMat = &skyRainMat(a);
    setup.GeceMat = &skyNightMat(a);
    setup.StreetLightMat = &streetLightMat(a);
    setup.StreetLightMat2 = &streetLightMat2(a);
    setup.CarLightMat = &carLightMat(a);
}

// Uses the city's own light if there is one. If the city has no sun, or its sun object carries no
// Light, a new sun is made, pitched 50 degrees and turned -30, so the caller gets a valid light
// either way.
Light& sunOf(Scene& scene, const CityParts& city) {
    if (city.sun)
        if (auto* light = city.sun->getComponent<Light>()) return *light;
    GameObject& sun = scene.createObject("Sun");
    sun.setEulerAngles(Vec3(50, -30, 0));
    return sun.addComponent<Light>();
}

}  // namespace

// The order matters: the city and the trip templates come before the buses, whose route catalogues
// are fitted from both, and the chase camera comes first because each bus is built with it. The
// settings panel follows the bus loop, since it takes the camera and mirror lists filled there.
void buildDrivingScene(Scene& scene) {
    Assets& a = scene.engine().assets();
    scene.renderSettings().skybox = &skyClearMat(a);
    const CityParts city = buildCity(scene);
    const TripTemplates templates = buildTripTemplates(scene);

    GameObject& setupObject = scene.createObject("OyunKurulum");
    OyunKurulum& setup = setupObject.addComponent<OyunKurulum>();
    fitMaterials(a, setup);
    setup.DirectLight = &sunOf(scene, city);

    GameObject& chase = buildChaseCamera(scene);
    // The chase camera takes index 0, so the cab camera of bus i is at i + 1: bus 2 is at index 3.
    RefList<Camera> cameras{chase.getComponent<Camera>()};
    RefList<GameObject> mirrors;
    for (int i = 0; i < profile::kBusCount; ++i) {
        const BusParts bus = buildBus(scene, i, chase);
        fitRouteCatalogue(scene, bus.root->addComponent<Hatlar>(), bus, city, templates);
        setup.Otobusler.push_back(bus.root);
        // A bus without a cab camera still adds a null entry, which keeps later buses at their
        // index; code walking this list must allow for null.
        cameras.push_back(bus.cabCamera ? bus.cabCamera->getComponent<Camera>() : nullptr);
        mirrors.push_back(bus.mirrors);
    }

    Labels labels{};
    setup.cikispanel = &buildExitPanel(scene, setup, labels);
    buildSettings(scene, labels, cameras, mirrors);
    buildTripInfo(scene);
    // Copied only after both panels have filled their slots; any earlier and the setup would
    // receive null pointers. Slot order carries over, so menutxt[4] is the settings title.
    setup.menutxt.assign(labels.begin(), labels.end());
    buildRain(scene, setup);
}

}  // namespace cb
