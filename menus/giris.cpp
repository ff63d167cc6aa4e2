/*
 * Collects the player's choices and keeps them in the preferences store, which is what links the
 * methods here: the dropdowns and toggles write keys, and OyunuBaslat() later tests whether the
 * bus and route keys exist. A reward takes a longer path: the gift choice is stored, reklamizle()
 * checks it, the advert is shown, and the reward callback grants whatever choice is stored at that
 * moment. Texts come from the dil table, so dilAyar() must run before a label is written. Leaving
 * for another scene goes through leaveFor(), which removes the banner first.
 */
#include "menus/giris.h"

#include "ads/placements.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/store/prefs.h"
#include "profile/label_text.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "profile/profile_keys.h"
#include "profile/scene_index.h"

namespace cb {

namespace {

// Label roles.
enum Label : size_t {
    // Positions in menutxt. Labels 0 to 6 are written one by one as things happen; from
    // kFirstStatic on they hold fixed captions that dilAyar() fills in one run.
    kCashLine = 0,
    kDiamondLine = 1,
    kMessage = 2,
    kWeather = 3,
    kTime = 4,
    kControls = 5,
    kRewardMessage = 6,
    kFirstStatic = 7,
};
// The run covers 21 captions: labels 7 to 27 take table entries 10 to 30, so label 7 shows entry
// 10 ("Oyna" in tr) and label 27 shows entry 30.
constexpr size_t kStaticCount = 21;
constexpr size_t kFirstStaticEntry = 10;

// Table entries.
enum Entry : size_t {
    kCashCaption = 0,
    kDiamondCaption = 1,
    kBusNotOwned = 2,
    kRain = 3,
    kClear = 4,
    kNoRoute = 5,
    kNoBus = 6,
    kNoBusNoRoute = 7,
    kArrowButtons = 8,
    kSteeringWheel = 9,
    // This entry lies inside the static run of 10 to 30, so it is both a fixed caption and the
    // text Zaman() shows for day; moving it would affect both.
    kDay = 23,
    kNoGiftChosen = 31,
    kGiftGranted = 32,
    kNight = 34,
};

constexpr size_t kSelectionPanel = 0;
constexpr size_t kRewardsPage = 1;
// Amounts added to the stored balances. The cash amount is also spelled out in entry 29 of each
// language table, so a change here needs a change there.
constexpr float kDiamondGift = 2;
constexpr float kCashGift = 250;
// The grant writes fixed prefixes, whatever the language; the table's captions
// come back at the next start of the main menu.
constexpr const char* kGrantCashPrefix = "Nakit: ";
constexpr const char* kGrantDiamondPrefix = "Bonus: ";
// These words are stored under kOdulum and compared again when the advert is requested and when it
// pays out. A choice already saved on a device stops matching if they are changed.
constexpr std::string_view kGiftDiamonds = "elmas";
constexpr std::string_view kGiftCash = "nakit";

}  // namespace

// The three tables must stay parallel, with 35 entries each, because Entry and the static run
// address them by position. A text inserted in the middle shifts everything after it, so the
// indices have to move too.
Giris::Giris()
    : en{"资金: ",
         "Bonus: ",
         "你没有这辆车。你可以在车库区买到",
         "雨天",
         "晴天",
         "你没有选择路线",
         "你没有选公共汽车",
         "你没有选择路线和公共汽车",
         "按钮",
         "方向盘",
         "Play",
         "车库",
         "Awards",
         "Evaluate",
         "选择一辆巴士和一条路线开始游戏。",
         "巴士",
         "路线",
         "天气",
         "时间",
         "控制方式",
         "选择巴士",
         "选择路线",
         "晴天",
         "白天",
         "当前选择",
         "开始",
         "You are on the rewarded ads page. You can earn one of the gifts below by watching an advertisement.",
         "Select Award",
         "Watch Ads",
         "+250 Cash",
         "2x Bonus",
         "You did not select an award",
         "Congratulations you have received your award",
         "No ads available right now",
         "黑夜"},
      tr{"Nakit: ",
         "Bonus: ",
         "Bu araca sahip degilsiniz veya arac başka bir görevde",
         "Yagmurlu",
         "Temiz",
         "Hat secimi yapmadınız.",
         "Otobüs secimi yapmadınız",
         "Otobüs ve güzergah seciniz.",
         "Ok tuslari",
         "Direksiyon",
         "Oyna",
         "Garaj",
         "Ödüller",
         "Değerlendir",
         "Oyuna başlamak için otobüs ve hat seçimi yapınız.",
         "Otobüs",
         "Hat Seçiniz",
         "Hava Durumu",
         "Zaman",
         "Kontroller",
         "Otobüs Seçin",
         "Hat Seçin",
         "Temiz",
         "Gündüz",
         "Mevcut Seçim",
         "Oyuna Gir",
         "Ödüllü reklamlar sayfasındasınız. Reklam izleyerek aşağıdaki hediyelerden birini kazanabilirsiniz.",
         "Ödül Seç",
         "Reklamı izle",
         "+250 Nakit",
         "2x Bonus",
         "Ödül seçimi yapın",
         "Tebrikler ödülünüzü aldınız",
         "Şuan uygun reklam yok",
         "Gece"},
      ru{"Деньги: ",
         "бонус: ",
         "У тебя нет этого автобуса. Купить можно в разделе гаража.",
         "Дождливый",
         "чистый",
         "Вы не выбрали маршрут",
         "Вы не выбрали автобус",
         "Вы не выбрали маршрут и автобус",
         "стрела",
         "рулевое управление",
         "играть",
         "гараж",
         "награды",
         "Оценивать",
         "Выберите автобус и маршрут, чтобы начать игру.",
         "автобус",
         "маршрут",
         "Погода",
         "время",
         "Варианты управления",
         "Выберите Автобус",
         "Выберите Маршрут",
         "чистый",
         "день",
         "Текущий выбор",
         "Начало",
         "Вы находитесь на странице объявлений с вознаграждением. Вы можете заработать один из представленных ниже подарков, посмотрев рекламу.",
         "Выбрать награду",
         "Смотреть рекламу",
         "250 Деньги",
         "2x бонус",
         "Вы не выбрали награду",
         "Поздравляем, вы получили награду",
         "В данный момент нет доступных объявлений",
         "ночь"} {}

void Giris::inspect(Inspector& in) {
    in("menuler", menuler);
    in("menutxt", menutxt);
    in("odullermenutxt", odullermenutxt);
    in("nakit", nakit);
    in("elmas", elmas);
    in("audioSource", audioSource);
    in("Click", Click);
    in("_bannerReklam", _bannerReklam);
    in("_odulluReklam", _odulluReklam);
    in.enumeration("position", position,
                   {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"});
    in("bannerReklamId", bannerReklamId);
    in("odulluReklamId", odulluReklamId);
    in("yagmur", yagmur);
    in("yonbutton", yonbutton);
    in("gece", gece);
    in("dil", dil);
    in("en", en);
    in("tr", tr);
    in("ru", ru);
}

const OperationTable& Giris::operations() const {
    static const OperationTable table = OperationTable()
                                            .add("OtobusDropDown", &Giris::OtobusDropDown)
                                            .add("HatDropDown", &Giris::HatDropDown)
                                            .add("Hava", &Giris::Hava)
                                            .add("Zaman", &Giris::Zaman)
                                            .add("Kontroller", &Giris::Kontroller)
                                            .add("Basla", &Giris::Basla)
                                            .add("Oduller", &Giris::Oduller)
                                            .add("OyunuBaslat", &Giris::OyunuBaslat)
                                            .add("Garaj", &Giris::Garaj)
                                            .add("Kariyer", &Giris::Kariyer)
                                            .add("Degerlendir", &Giris::Degerlendir)
                                            .add("TrSec", &Giris::TrSec)
                                            .add("EnSec", &Giris::EnSec)
                                            .add("RuSec", &Giris::RuSec)
                                            .add("elmassec", &Giris::elmassec)
                                            .add("nakitsec", &Giris::nakitsec)
                                            .add("reklamizle", &Giris::reklamizle)
                                            .add("dilAyar", &Giris::dilAyar)
                                            .add("BannerReklamYukle", &Giris::BannerReklamYukle)
                                            .add("BannerReklamOynat", &Giris::BannerReklamOynat)
                                            .add("BannerReklamSil", &Giris::BannerReklamSil)
                                            .add("OdulluReklamYukle", &Giris::OdulluReklamYukle)
                                            .add("OdulluReklamOynat", &Giris::OdulluReklamOynat);
    return table;
}

std::string Giris::entry(size_t index) const { return tableEntry(dil, index); }

void Giris::onStart() {
    PrefsStore& prefs = engine().prefs();
    // Comes first because the cash and diamond lines below take their captions from the table it
    // selects.
    dilAyar();
    nakit = prefs.getFloat(profile::kNakit);
    setLabel(menutxt, kCashLine, entry(kCashCaption) + numberText(nakit));
    elmas = prefs.getFloat(profile::kElmas);
    setLabel(menutxt, kDiamondLine, entry(kDiamondCaption) + numberText(elmas));
    profile::firstStartAndMigrate(prefs);
    audioSource = getComponent<AudioSource>();
    // Creates the banner itself when there is none yet, so no separate call to BannerReklamYukle()
    // is needed. The rewarded advert is only requested at this point; it becomes available later,
    // through odulluReklamYuklendi().
    BannerReklamOynat();
    OdulluReklamYukle();
}

// Refreshes only the fixed captions. After a language change, labels 0 to 6 keep their text until
// the methods that own them write them again.
void Giris::dilAyar() {
    if (profile::chooseMainMenuLanguage(engine().prefs(), {tr, en, ru}, dil))
        profile::fillLabels(menutxt, dil, kFirstStatic, kFirstStaticEntry, kStaticCount);
}

// The code reaches dilAyar() through the store and not as an argument, so it has to be written
// before the call.
void Giris::chooseLanguage(std::string_view code) {
    engine().prefs().setString(profile::kDilSec, code);
    dilAyar();
}

void Giris::TrSec() { chooseLanguage(profile::kTr); }
void Giris::EnSec() { chooseLanguage(profile::kEn); }
void Giris::RuSec() { chooseLanguage(profile::kRu); }

// Position 0 means no bus and the buses start at 1, so val 3 stores bus index 2. Values outside
// the list are ignored and leave the stored choice as it was.
void Giris::OtobusDropDown(int val) {
    PrefsStore& prefs = engine().prefs();
    if (val == 0) {
        prefs.deleteKey(profile::kOtobusSec);
        return;
    }
    if (val < 1 || val > profile::kBusCount) return;
    const int busIndex = val - 1;
    // Picking a bus that is not owned also removes the earlier choice. Otherwise OyunuBaslat()
    // would still find a key and start with a bus other than the one last picked.
    if (!profile::ownsBus(prefs, busIndex)) {
        setLabel(menutxt, kMessage, entry(kBusNotOwned));
        prefs.deleteKey(profile::kOtobusSec);
        return;
    }
    prefs.setInt(profile::kOtobusSec, busIndex);
    setLabel(menutxt, kMessage, "");
}

// Stores the route's name, not its index as for the bus: val 2 stores kRouteNames[1]. Position 0
// is ignored here, so a route chosen earlier stays stored.
void Giris::HatDropDown(int val) {
    if (val < 1 || val > static_cast<int>(profile::kRouteNames.size())) return;
    engine().prefs().setString(profile::kHatSec, profile::kRouteNames[static_cast<size_t>(val - 1)]);
}

// The flags start false on every load, so the first press always picks rain,
// night or the arrow buttons, whatever is stored.
void Giris::Hava() {
    // The flag is flipped before use, so the stored word and the label both describe the new
    // state. Zaman() and Kontroller() follow the same pattern.
    yagmur = !yagmur;
    engine().prefs().setString(profile::kHava, yagmur ? profile::kYagmur : profile::kTemiz);
    setLabel(menutxt, kWeather, entry(yagmur ? kRain : kClear));
}

void Giris::Zaman() {
    gece = !gece;
    engine().prefs().setString(profile::kZaman, gece ? profile::kGece : profile::kGunduz);
    setLabel(menutxt, kTime, entry(gece ? kNight : kDay));
}

void Giris::Kontroller() {
    yonbutton = !yonbutton;
    engine().prefs().setString(profile::kKontrol, yonbutton ? profile::kOkTuslar : profile::kDireksiyon);
    setLabel(menutxt, kControls, entry(yonbutton ? kArrowButtons : kSteeringWheel));
}

void Giris::playClick() {
    if (audioSource) audioSource->playOneShot(Click, 1);
}

// Hides both panels before showing one, so the two are not visible together. An index beyond
// menuler or an empty reference is skipped, though the click still sounds.
void Giris::showPanel(size_t index) {
    playClick();
    for (size_t i : {kSelectionPanel, kRewardsPage})
        if (i < menuler.size() && menuler[i]) menuler[i]->setActive(false);
    if (index < menuler.size() && menuler[index]) menuler[index]->setActive(true);
}

void Giris::Basla() { showPanel(kSelectionPanel); }
void Giris::Oduller() { showPanel(kRewardsPage); }

void Giris::OyunuBaslat() {
    // Four independent tests, each reading the keys afresh.
    PrefsStore& prefs = engine().prefs();
    // Two keys give four combinations and each test below covers one, so a single branch acts as
    // long as the keys do not change between the tests.
    auto bus = [&] { return prefs.hasKey(profile::kOtobusSec); };
    auto route = [&] { return prefs.hasKey(profile::kHatSec); };
    if (bus() && route()) leaveFor(kSceneLoading);
    if (bus() && !route()) setLabel(menutxt, kMessage, entry(kNoRoute));
    if (!bus() && route()) setLabel(menutxt, kMessage, entry(kNoBus));
    if (!bus() && !route()) setLabel(menutxt, kMessage, entry(kNoBusNoRoute));
}

// Removes the banner while this component still holds its handle; the SDK needs that handle to
// destroy it.
void Giris::leaveFor(int sceneIndex) {
    BannerReklamSil();
    engine().loadScene(sceneIndex);
}

void Giris::Garaj() { leaveFor(kSceneGarage); }
void Giris::Kariyer() { leaveFor(kSceneCareer); }

void Giris::Degerlendir() {
    playClick();
    engine().openUrl(storePageLink);
}

// Only records the wish; a later press replaces it. The key stays in the store until a gift is
// granted, so a choice survives leaving the menu.
void Giris::elmassec() { engine().prefs().setString(profile::kOdulum, kGiftDiamonds); }
void Giris::nakitsec() { engine().prefs().setString(profile::kOdulum, kGiftCash); }

// Refuses to show an advert without a choice, since the player would watch it and odulKazanildi()
// would find nothing to grant. A stored word that is neither gift ends here without a message.
void Giris::reklamizle() {
    PrefsStore& prefs = engine().prefs();
    if (!prefs.hasKey(profile::kOdulum)) {
        setLabel(menutxt, kRewardMessage, entry(kNoGiftChosen));
        return;
    }
    const std::string gift = prefs.getString(profile::kOdulum);
    if (gift == kGiftDiamonds || gift == kGiftCash) OdulluReklamOynat();
}

void Giris::setCaptionColour(Color colour) {
    if (odullermenutxt) odullermenutxt->color = colour;
}

// Returns before the outcome is known; success and failure both arrive in odulluReklamYuklendi().
void Giris::OdulluReklamYukle() { requestRewarded(*this, odulluReklamId, &Giris::odulluReklamYuklendi); }

// A load can fail in two ways, with an error or with no advert and no error. Both colour the
// caption as unavailable, and the different log lines tell them apart.
void Giris::odulluReklamYuklendi(AdvertPtr advert, std::optional<AdError> error) {
    if (error) {
        setCaptionColour(kNoAdvert);
        engine().log().write("sorun1");
        return;
    }
    if (!advert) {
        setCaptionColour(kNoAdvert);
        engine().log().write("sorun2");
        return;
    }
    // The slot takes over ownership of the advert, and OdulluReklamOynat() shows it from there.
    // The caption changes colour only once the slot is filled.
    _odulluReklam.set(std::move(advert));
    setCaptionColour(kAdvertReady);
}

// Grants nothing itself. When the advert is shown the method ends and the gift waits for
// odulKazanildi(); otherwise the caption returns to the colour for no advert.
void Giris::OdulluReklamOynat() {
    if (showRewarded(*this, _odulluReklam, &Giris::odulKazanildi)) return;
    setCaptionColour(kNoAdvert);
    engine().log().write("gosterilmedi canim");
}

// The reward reported by the SDK is ignored: the stored choice decides the gift and the constants
// above decide the amount.
void Giris::odulKazanildi(const AdReward&) {
    PrefsStore& prefs = engine().prefs();
    engine().log().write("oldu1");
    // Read again after the first grant, which has deleted the choice.
    if (prefs.getString(profile::kOdulum) == kGiftDiamonds)
        grantGift({profile::kElmas, kDiamondGift, elmas, kDiamondLine, kGrantDiamondPrefix, "oldu2"});
    if (prefs.getString(profile::kOdulum) == kGiftCash)
        grantGift({profile::kNakit, kCashGift, nakit, kCashLine, kGrantCashPrefix, "oldu3"});
}

// Adds to the balance in the store, not to the field, so a stored 1000 becomes 1250 with the cash
// gift even if the field held something else. Gift::balance is a reference, so the assignment
// updates elmas or nakit although gift is const.
void Giris::grantGift(const Gift& gift) {
    PrefsStore& prefs = engine().prefs();
    gift.balance = prefs.getFloat(gift.key) + gift.amount;
    // The gift and the spent choice together: a kill never grants it twice.
    prefs.write(PrefsBatch().setFloat(gift.key, gift.balance).deleteKey(profile::kOdulum));
    setLabel(menutxt, gift.label, gift.prefix + numberText(gift.balance));
    setLabel(menutxt, kRewardMessage, entry(kGiftGranted));
    engine().log().write(gift.logLine);
}

// Destroys the previous banner before creating the next, because filling the slot would otherwise
// drop the handle needed to destroy it.
void Giris::BannerReklamYukle() {
    AdsProvider* sdk = engine().ads();
    if (!sdk) return;
    BannerReklamSil();
    _bannerReklam.set(sdk->createBanner(bannerReklamId, BannerSize::AdaptiveFullWidth, BannerPosition::Bottom));
}

void Giris::BannerReklamOynat() {
    AdsProvider* sdk = engine().ads();
    if (!sdk) return;
    // The load below dereferences the slot, so it must hold a banner by then. A banner that
    // already exists is kept and only loaded again.
    if (!_bannerReklam) BannerReklamYukle();
    sdk->loadBanner(*_bannerReklam.get(), AdRequest{{adUnits().bannerKeyword}});
}

// Can be called with an empty slot, as happens on the first BannerReklamYukle(). Without a
// provider the slot is still emptied.
void Giris::BannerReklamSil() {
    AdsProvider* sdk = engine().ads();
    if (_bannerReklam && sdk) sdk->destroyBanner(*_bannerReklam.get());
    _bannerReklam.reset();
}

}  // namespace cb
