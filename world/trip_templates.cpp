/*
 * Builds the template objects of a trip (stop sign, triggers, finish, people) and hands them to
 * one bus. Run buildTripTemplates first: fitRouteCatalogue copies the pointers it returns, with
 * those of the bus and city parts, into Hatlar and the bus's controller, and builds nothing
 * itself. The finish is the largest piece: one object carries the trigger, the chime, bitis and
 * the result screen, whose labels and buttons are passed to bitis as pointers.
 */
#include "world/trip_templates.h"

#include <cmath>
#include <vector>

#include "bus/simple_car_controller.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/meshes.h"
#include "platform/physics/physics.h"
#include "trip/bitis.h"
#include "trip/hatlar.h"
#include "trip/yolcu_animator.h"
#include "trip/yolcu_binme.h"
#include "world/bus_builder.h"
#include "world/city.h"
#include "world/materials.h"
#include "world/menu_ui.h"

namespace cb {

namespace {

// Part heights are written from the ground and lowered by this lift: the 3 m pole is centred at
// 1.5 - 0.5 = 1 in the marker, so it spans 0 to 3 m once the marker stands 0.5 m up.
constexpr float kMarkerLift = 0.5f;  // metres: the catalogue places markers this high
constexpr float kFinishLift = 1.0f;  // metres: and the finish this high
// Must cover the highest index used in buildResultScreen, which is 14.
constexpr int kResultLabels = 15;

Material& mat(Scene& scene, const char* name, Color colour) { return surfaceMat(scene.engine().assets(), name, colour); }

// The layer keeps the volume out of the traffic cars' sensor rays, which would otherwise meet it
// as an obstacle. `centre` is relative to the object's origin, so a caller whose object is placed
// above the ground has to subtract that lift itself.
GameObject& triggerTemplate(Scene& scene, const char* name, const char* tag, Vec3 centre, Vec3 size) {
    GameObject& t = scene.createTemplate(name);
    t.setTag(tag);
    t.setLayer(kLayerIgnoreRaycast);
    auto& box = t.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = centre;
    box.size = size;
    return t;
}

GameObject& buildMarker(Scene& scene) {
    Assets& a = scene.engine().assets();
    GameObject& t = scene.createTemplate("DurakIsaret");
    Material& metal = mat(scene, "stop.pole", {0.55f, 0.57f, 0.6f, 1});
    Material& plate = mat(scene, "stop.plate", {0.1f, 0.45f, 0.2f, 1});
    Material& seat = mat(scene, "stop.bench", {0.45f, 0.3f, 0.18f, 1});
    // The sign faces the road (+z); the bench stands behind it on the pavement.
    addShape(scene, t, unitCylinder(a), metal, {0, 1.5f - kMarkerLift, 0}, {0.08f, 3, 0.08f}, Vec3(0), "pole");
    // The plate spans z 0.03 to 0.07 and the pole's surface ends at 0.04, so the sign's face
    // stands in front of the pole.
    addShape(scene, t, unitBox(a), plate, {0, 2.7f - kMarkerLift, 0.05f}, {0.6f, 0.6f, 0.04f}, Vec3(0), "plate");
    addShape(scene, t, unitBox(a), seat, {-2.5f, 0.45f - kMarkerLift, -0.6f}, {2.4f, 0.08f, 0.5f}, Vec3(0), "bench");
    return t;
}

// A standing person, feet at the object's origin, facing +z.
void addStandingFigure(Scene& scene, GameObject& root, Material& clothes) {
    Assets& a = scene.engine().assets();
    Material& skin = mat(scene, "person.skin", {0.87f, 0.7f, 0.56f, 1});
    Material& legs = mat(scene, "person.legs", {0.15f, 0.16f, 0.22f, 1});
    // Legs reach 0.9 m and the body starts at 1.2 - 0.31 = 0.89, so they overlap by a centimetre
    // and show no gap; the head tops out at about 1.8 m.
    addShape(scene, root, unitCylinder(a), legs, {0, 0.45f, 0}, {0.34f, 0.9f, 0.26f}, Vec3(0), "legs");
    addShape(scene, root, unitCylinder(a), clothes, {0, 1.2f, 0}, {0.44f, 0.62f, 0.3f}, Vec3(0), "body");
    addShape(scene, root, unitSphere(a), skin, {0, 1.67f, 0}, {0.24f, 0.27f, 0.24f}, Vec3(0), "head");
}

// A seated person, hips at the object's origin (the seat anchor), facing +z.
void addSeatedFigure(Scene& scene, GameObject& root, Material& clothes) {
    Assets& a = scene.engine().assets();
    Material& skin = mat(scene, "person.skin", {0.87f, 0.7f, 0.56f, 1});
    Material& legs = mat(scene, "person.legs", {0.15f, 0.16f, 0.22f, 1});
    // The thighs run from z 0 to 0.44, forward from the hips; no lower legs are built.
    addShape(scene, root, unitBox(a), legs, {0, 0.06f, 0.22f}, {0.36f, 0.14f, 0.44f}, Vec3(0), "thighs");
    addShape(scene, root, unitBox(a), clothes, {0, 0.38f, 0}, {0.42f, 0.56f, 0.26f}, Vec3(0), "body");
    addShape(scene, root, unitSphere(a), skin, {0, 0.82f, 0}, {0.24f, 0.27f, 0.24f}, Vec3(0), "head");
}

// Waiting, seated and alighting figures all take their clothes from these two functions, so a
// change of colour here reaches each stage of the ride.
Material& femaleClothes(Scene& scene) { return mat(scene, "person.female", {0.78f, 0.2f, 0.35f, 1}); }
Material& maleClothes(Scene& scene) { return mat(scene, "person.male", {0.2f, 0.35f, 0.7f, 1}); }

GameObject& buildPassenger(Scene& scene, const char* name, const char* tag, Material& clothes) {
    GameObject& t = scene.createTemplate(name);
    t.setTag(tag);
    t.setLayer(kLayerIgnoreRaycast);
    t.addComponent<YolcuBinme>();
    t.addComponent<YolcuAnimator>();
    addStandingFigure(scene, t, clothes);
    return t;
}

// Shapes only: unlike buildPassenger, this sets no tag or layer and adds no boarding component.
// `seated` also moves the origin, which is the hips for a seated figure and the feet for a
// standing one, so the two can't be placed by the same anchor.
GameObject& buildFigure(Scene& scene, const char* name, Material& clothes, bool seated) {
    GameObject& t = scene.createTemplate(name);
    if (seated)
        addSeatedFigure(scene, t, clothes);
    else
        addStandingFigure(scene, t, clothes);
    return t;
}

// A short two-note chime for the trip end, made once per run.
AudioClip& finishChime(Assets& a) {
    // This name must match the one passed to `named` below, or the lookup would miss and the
    // samples would be synthesised again.
    if (auto* clip = a.find<AudioClip>("clip.finish")) return *clip;
    constexpr int kRate = 22050;
    constexpr float kNoteSeconds = 0.35f;
    std::vector<float> samples;
    for (float hz : {660.0f, 880.0f}) {
        // Truncates 7717.5 to 7717 samples a note, so the whole clip lasts about 0.7 s.
        const int n = int(kNoteSeconds * float(kRate));
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(kRate);
            // Time restarts with each note, so each begins at zero and fades to e^-1.4, about a
            // quarter of its level. 0.35 s holds 231 cycles of 660 Hz and 308 of 880 Hz, so both
            // notes end near a zero crossing; another length or pitch may click at the join.
            samples.push_back(0.4f * std::sin(2 * glm::pi<float>() * hz * t) * std::exp(-4 * t));
        }
    }
    return a.named<AudioClip>("clip.finish", "finish", kRate, std::move(samples));
}

void buildFinishLook(Scene& scene, GameObject& t) {
    Assets& a = scene.engine().assets();
    Material& post = mat(scene, "finish.post", {0.85f, 0.85f, 0.85f, 1});
    Material& banner = mat(scene, "finish.banner", {0.9f, 0.15f, 0.1f, 1});
    for (float side : {-6.0f, 6.0f})
        addShape(scene, t, unitCylinder(a), post, {side, 2.75f - kFinishLift, 0}, {0.25f, 5.5f, 0.25f}, Vec3(0),
                 "post");
    // The banner spans 4.5 to 5.5 m above the ground, level with the post tops, and its 12 m width
    // reaches both post centres.
    addShape(scene, t, unitBox(a), banner, {0, 5.0f - kFinishLift, 0}, {12, 1, 0.15f}, Vec3(0), "banner");
}

// The result panel, the finish-trip button and their 15 labels, in label order.
void buildResultScreen(Scene& scene, GameObject& t, bitis& screen) {
    MenuUi ui(scene);
    std::array<Text*, kResultLabels> labels{};

    Text* finishCaption = nullptr;
    Button& finishButton = ui.button("SeferiBitir", &t, {0, -110, 340, 84, Anchor::bottom}, screen, "Hesapla",
                                     "Seferi Bitir", &finishCaption);
    finishButton.color = {0.1f, 0.55f, 0.2f, 0.95f};
    // The button hangs on the finish object and not on the panel, so it can be shown while the
    // panel is still hidden. Both start switched off.
    finishButton.gameObject().setActive(false);
    labels[14] = finishCaption;

    GameObject& panel = ui.panel("SonucPanel", &t, {0, 0, 760, 600, Anchor::center}, {0.05f, 0.07f, 0.1f, 0.92f});
    panel.setActive(false);
    labels[9] = &ui.label("Baslik", &panel, {0, 18, 760, 50, Anchor::top}, "Sefer Tamamlandı", 34, TextAlign::center);
    const char* lineNames[] = {"Yolcular", "KirmiziIsik", "HizLimiti", "Kaza"};
    // Rows are 42 apart and 38 high: the last starts at 90 + 126 = 216 and ends at 254, clear of
    // the earnings row at 270.
    for (size_t i = 0; i < 4; ++i)
        labels[i] = &ui.label(lineNames[i], &panel, {50, 90 + 42 * float(i), 660, 38}, "", 26);
    labels[13] = &ui.label("KazancBaslik", &panel, {50, 270, 260, 44}, "Kazancınız:", 30);
    labels[4] = &ui.label("Kazanc", &panel, {320, 270, 390, 44}, "", 30);
    labels[6] = &ui.label("Elmas", &panel, {50, 322, 320, 36}, "", 24);
    labels[7] = &ui.label("Nakit", &panel, {390, 322, 320, 36}, "", 24);

    Button& advert = ui.button("OdulButon", &panel, {50, 372, 320, 70}, screen, "OdulKazan", "2x Kazan", &labels[10]);
    advert.gameObject().setActive(false);  // shown once a rewarded advert has loaded
    labels[5] = &ui.label("ReklamMesaj", &panel, {50, 446, 320, 54}, "", 18);
    // Right-hand column: 390 to 710, against 50 to 370 for the advert button, which leaves a
    // margin of 50 on both sides of the 760 wide panel.
    Button& diamond =
        ui.button("ElmasButon", &panel, {390, 372, 320, 70}, screen, "ElmaslaKazan", "2x Kazan", &labels[11]);
    labels[8] = &ui.label("ElmasMesaj", &panel, {390, 446, 320, 54}, "", 18);
    Button& menu = ui.button("AnaMenu", &panel, {0, -22, 320, 60, Anchor::bottom}, screen, "MenuyeDon",
                             "Oyunu Bitir", &labels[12]);

    // Each slot from 0 to 14 has been filled by now, though not in that order. Slots start null,
    // so an index left out above would reach bitis as a null label.
    screen.menutxt.assign(labels.begin(), labels.end());
    screen.panelim = &panel;
    screen.seferibitir = &finishButton;
    screen.anamenu = &menu;
    screen.odulbuton = &advert;
    screen.elmasbuton = &diamond;
}

GameObject& buildFinish(Scene& scene) {
    // Centred 2 m above the ground, less the lift, the 4 m high trigger starts at ground level
    // once the finish is placed 1 m up.
    GameObject& t = triggerTemplate(scene, "Finish", "Untagged", Vec3(0, 2 - kFinishLift, 0), kFinishTriggerSize);
    buildFinishLook(scene, t);
    auto& sound = t.addComponent<AudioSource>();
    sound.clip = &finishChime(scene.engine().assets());
    auto& screen = t.addComponent<bitis>();
    buildResultScreen(scene, t, screen);
    return t;
}

}  // namespace

TripTemplates buildTripTemplates(Scene& scene) {
    TripTemplates t;
    t.isaret = &buildMarker(scene);
    // The three stop triggers share one volume, x -11 to 5 and z 1.5 to 5 in their own frame; only
    // name and tag tell them apart.
    t.durakcollider = &triggerTemplate(scene, "DurakCollider", "Durak", kStopTriggerCentre, kStopTriggerSize);
    t.durakindir = &triggerTemplate(scene, "DurakIndir", "Durakindir", kStopTriggerCentre, kStopTriggerSize);
    t.durakson = &triggerTemplate(scene, "DurakSon", "Durakson", kStopTriggerCentre, kStopTriggerSize);
    t.finish = &buildFinish(scene);
    // Index 0 is female and 1 is male, here and in `alighting`; fitRouteCatalogue copies both
    // pairs by index, so keep the order.
    t.passengers = {&buildPassenger(scene, "FemaleYolcu", "FemaleYolcu", femaleClothes(scene)),
                    &buildPassenger(scene, "MaleYolcu", "MaleYolcu", maleClothes(scene))};
    t.seatedFemale = &buildFigure(scene, "OturanYolcuF", femaleClothes(scene), true);
    t.seatedMale = &buildFigure(scene, "OturanYolcuM", maleClothes(scene), true);
    t.alighting = {&buildFigure(scene, "InenYolcuF", femaleClothes(scene), false),
                   &buildFigure(scene, "InenYolcuM", maleClothes(scene), false)};
    return t;
}

// Plain assignments that replace whatever `hatlar` held. Template pointers aren't checked, so a
// default TripTemplates would pass nulls on.
void fitRouteCatalogue(Scene&, Hatlar& hatlar, const BusParts& bus, const CityParts& city,
                       const TripTemplates& templates) {
    hatlar.Rotalar = city.rotalar;
    hatlar.OnTabela = bus.onTabela;
    hatlar.ArkaTabela = bus.arkaTabela;
    hatlar.YanTabela = bus.yanTabela;
    hatlar.GpsTxt = bus.gpsText;
    hatlar.DurakYolcu = {templates.passengers[0], templates.passengers[1]};
    hatlar.NaviRenderer = city.naviRenderer;
    hatlar.isaret = templates.isaret;
    hatlar.durakcollider = templates.durakcollider;
    hatlar.durakindir = templates.durakindir;
    hatlar.durakson = templates.durakson;
    hatlar.finish = templates.finish;
    // A bus without a root or a SimpleCarController skips this step silently: its signs and routes
    // are still set, but no seated or alighting figures are assigned.
    if (auto* car = bus.root ? bus.root->getComponent<SimpleCarController>() : nullptr) {
        car->oturanyolcuf = templates.seatedFemale;
        car->oturanyolcum = templates.seatedMale;
        car->inenyolcular = {templates.alighting[0], templates.alighting[1]};
    }
}

}  // namespace cb
