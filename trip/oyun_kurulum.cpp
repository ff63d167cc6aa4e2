/*
 * Builds a trip from the choices stored in the preferences, then keeps its counters and its exit
 * panel. onLoad publishes this instance and switches on the chosen bus; onStart needs that live
 * bus to find its Hatlar, schedules the route there, sets weather and lamps, and deletes the used
 * choices. During play, raise adds to the totals, and Escape opens the panel with game time
 * stopped until one of the panel's operations starts it again.
 */
#include "trip/oyun_kurulum.h"

#include "ads/placements.h"
#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/core/scene.h"
#include "profile/language.h"
#include "profile/profile_keys.h"
#include "profile/scene_index.h"
#include "trip/hatlar.h"
#include "trip/route_data.h"

namespace cb {

// The way to the running trip from outside: bitis copies it when it starts, while the finder below
// reads it afresh on each call and so follows a newly loaded trip.
Ref<OyunKurulum> OyunKurulum::oyunscp;

namespace {

// The bus finds the running trip here. Set as this file's statics start: every
// program that can hold a trip links this file, so it is set before any scene runs.
[[maybe_unused]] const bool kTripFinderSet =
    (TripCounters::setFinder([]() -> TripCounters* { return OyunKurulum::oyunscp.get(); }), true);

// Night ambient light: (155, 195, 255, 0) / 255 from the sky, (171, 173, 180, 0) / 255 at the horizon.
constexpr Color kNightAmbientSky{0.60784316f, 0.7647059f, 1, 0};
constexpr Color kNightAmbientEquator{0.67058825f, 0.6784314f, 0.7058824f, 0};

// Lamp colours; alpha is how strongly the lamp glows.
constexpr Color kStreetDay{0.972549f, 0.827451f, 0.49803922f, 0};
// Street lamps keep their colour from day to night and change alpha alone, here from 0 to 80/255;
// the second kind goes to full strength.
constexpr Color kStreetNight{0.972549f, 0.827451f, 0.49803922f, 0.3137255f};
constexpr Color kStreet2Day{0.972549f, 0.93333334f, 0.49803922f, 0};
constexpr Color kStreet2Night{0.972549f, 0.93333334f, 0.49803922f, 1};
constexpr Color kCarDay{1, 1, 1, 0};
// Car lamps change colour as well: blue drops to 155/255 and alpha rises to 100/255.
constexpr Color kCarNight{1, 1, 0.60784316f, 0.39215687f};

void setColour(const Ref<Material>& material, Color colour) {
    if (material) material->color = colour;
}

}  // namespace

// Ten entries per language, in the order of the menutxt labels that dilAyarla fills from them.
// Neighbouring string literals without a comma form one entry; a comma between them would shift
// every entry after it.
OyunKurulum::OyunKurulum()
    : gecisReklamId(adUnits().interstitial),
      tr{"Oyundan çıkış yapıyorsunuz. Mevcut ilerlemeniz silinecek!",
         "Ana Menü",
         "Çıkış Yap",
         "Vazgeç",
         "Oyun Ayarları",
         "Dikiz Aynaları",
         "Kamera Çizim Mesafesi",
         "Cihazınıza bağlı olarak performans kayıpları yaşarsanız; filtreleri kapatmayı ve kamera çizim "
         "mesafesini düşürmeyi tercih edin.",
         "Uygula",
         "Kapat"},
      en{"You are logging out of the game. Your current progress will be deleted.",
         "返回",
         "Log out",
         "Cancel",
         "设置",
         "后视镜",
         "视角绘制距离",
         "如果您遇到性能损失；关闭滤镜，减少视角的绘制距离",
         "应用",
         "关闭"},
      ru{"Вы выходите из игры. Ваш текущий прогресс будет удален.",
         "главное меню",
         "Выйти",
         "Отмена",
         "настройки",
         "автобусные зеркала",
         "Расстояние отрисовки камеры",
         "Если вы испытываете снижение производительности; отключить фильтры и уменьшить расстояние "
         "отрисовки камеры",
         "применять",
         "Закрыть"} {}

void OyunKurulum::inspect(Inspector& in) {
    in("Otobusler", Otobusler);
    in("Yagmurlar", Yagmurlar);
    in("cikispanel", cikispanel);
    in("DirectLight", DirectLight);
    in("menutxt", menutxt);
    in("hatscp", hatscp);
    in("TasinanYolcu", TasinanYolcu);
    in("Isikihlal", Isikihlal);
    in("hizasimi", hizasimi);
    in("kaza", kaza);
    in("Gunes", Gunes);
    in("YagmurMat", YagmurMat);
    in("GeceMat", GeceMat);
    in("StreetLightMat", StreetLightMat);
    in("StreetLightMat2", StreetLightMat2);
    in("CarLightMat", CarLightMat);
    in("_gecisReklam", _gecisReklam);
    in("gecisReklamId", gecisReklamId);
    in("tr", tr);
    in("en", en);
    in("ru", ru);
    in("dil", dil);
}

const OperationTable& OyunKurulum::operations() const {
    static const OperationTable table = OperationTable()
                                            .add("AnamenuyeDon", &OyunKurulum::AnamenuyeDon)
                                            .add("CikisYap", &OyunKurulum::CikisYap)
                                            .add("Vazgec", &OyunKurulum::Vazgec)
                                            .add("dilAyarla", &OyunKurulum::dilAyarla)
                                            .add("GecisReklamYukle", &OyunKurulum::GecisReklamYukle)
                                            .add("GecisReklamOynat", &OyunKurulum::GecisReklamOynat);
    return table;
}

void OyunKurulum::onLoad() {
    // Set before the early return, so the trip can be found even when no bus choice is stored.
    oyunscp = this;
    PrefsStore& prefs = engine().prefs();
    if (!prefs.hasKey(profile::kOtobusSec)) return;
    const int32_t bus = prefs.getInt(profile::kOtobusSec);
    // An index outside the list would leave no live bus; the menu never stores one.
    if (bus >= 0 && bus < int32_t(Otobusler.size()) && Otobusler[size_t(bus)]) Otobusler[size_t(bus)]->setActive(true);
}

void OyunKurulum::onStart() {
    PrefsStore& prefs = engine().prefs();
    GameObject* bus = SimpleCarController::player.get();
    hatscp = bus ? bus->getComponent<Hatlar>() : nullptr;

    // The route runs as a delayed call of 0 s, i.e. after this on-start. Only the
    // eleven route names are scheduled: the catalogue's placement operations are
    // operations too, and a stored "BitisKoy" must not put a finish at the origin.
    const std::string route = prefs.getString(profile::kHatSec);
    // The stored text is used directly as the operation name on the bus's Hatlar, whose table
    // lists the routes under the same names.
    if (hatscp && findRoute(route)) hatscp->invoke(route, 0);

    // Rain goes first because night overwrites its sky and sun. A rainy night thus has the night
    // sky and a sun of 0, with the rain objects still on.
    if (prefs.getString(profile::kHava) == profile::kYagmur) applyRain();
    const bool night = prefs.getString(profile::kZaman) == profile::kGece;
    if (night) applyNight();
    writeLampColours(night);

    // The choices serve one trip. They are removed in a single write, after the last of them has
    // been read above; a reload without new choices gets no stored bus, route, rain or night.
    PrefsBatch spent;
    for (std::string_view key : {profile::kOtobusSec, profile::kHatSec, profile::kHava, profile::kZaman})
        spent.deleteKey(key);
    prefs.write(spent);
    GecisReklamYukle();
    dilAyarla();
}

void OyunKurulum::applyRain() {
    scene().renderSettings().skybox = YagmurMat;
    if (DirectLight) DirectLight->intensity = kRainSunIntensity;
    // Bounded by kRainObjects as well as by the list, so entries past that number stay as they
    // are.
    for (size_t i = 0; i < kRainObjects && i < Yagmurlar.size(); ++i)
        if (Yagmurlar[i]) Yagmurlar[i]->setActive(true);
}

// Night replaces the rain sky and sun when both apply.
void OyunKurulum::applyNight() {
    RenderSettings& render = scene().renderSettings();
    render.skybox = GeceMat;
    // Ambient colours are written for night alone; by day the scene's own values stay in force.
    render.ambientSkyColor = kNightAmbientSky;
    render.ambientEquatorColor = kNightAmbientEquator;
    if (DirectLight) DirectLight->intensity = 0;
}

// The lamp materials are shared across loads, so every trip writes them, day or night.
void OyunKurulum::writeLampColours(bool night) {
    setColour(StreetLightMat, night ? kStreetNight : kStreetDay);
    setColour(StreetLightMat2, night ? kStreet2Night : kStreet2Day);
    setColour(CarLightMat, night ? kCarNight : kCarDay);
}

void OyunKurulum::update() {
    if (!engine().input().keyDown(Key::Escape)) return;
    // Pressing Escape again does not close the panel; Vazgec does that.
    if (cikispanel) cikispanel->setActive(true);
    setTimeScale(0);
}

float OyunKurulum::raise(TripCounter counter, float amount) {
    // Picks the field by reference, so the addition below changes the member itself. With fares at
    // 40, raising by 5 stores and returns 45. A counter that is neither fares nor red lights lands
    // in kaza, so a new TripCounter value needs its own branch.
    float& total = counter == TripCounter::fares ? TasinanYolcu : counter == TripCounter::redLights ? Isikihlal : kaza;
    return total += amount;
}

// The scale sits on the engine's clock, outside this component, so each way out of the panel has
// to put it back to 1 itself.
void OyunKurulum::setTimeScale(float scale) { engine().clock().timeScale = scale; }

// The trip's counters are not paid on this path: they become cash in bitis::Hesapla, which is not
// called here.
void OyunKurulum::AnamenuyeDon() {
    // The advert slot belongs to this component, so it is used before the scene change is
    // requested.
    GecisReklamOynat();
    setTimeScale(1);
    engine().loadScene(kSceneMainMenu);
}

void OyunKurulum::CikisYap() {
    setTimeScale(1);
    engine().quit();
}

// Resumes the same trip; the counters are untouched.
void OyunKurulum::Vazgec() {
    if (cikispanel) cikispanel->setActive(false);
    setTimeScale(1);
}

void OyunKurulum::dilAyarla() {
    // Must run before the labels are filled, since they take their text from dil.
    profile::chooseLanguage(engine().prefs(), {tr, en, ru}, dil);
    profile::fillLabels(menutxt, dil, 0, 0, menutxt.size());
}

// This slot is separate from the one in bitis: it serves a trip left through the panel, while a
// finished trip shows its own interstitial from Hesapla.
void OyunKurulum::GecisReklamYukle() { requestInterstitial(*this, &OyunKurulum::_gecisReklam, gecisReklamId); }

void OyunKurulum::GecisReklamOynat() { showInterstitial(engine(), _gecisReklam); }

}  // namespace cb
