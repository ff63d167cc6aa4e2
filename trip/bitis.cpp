/*
 * Ends a trip by turning its counters into earnings and adding them to the stored cash. The
 * trigger only reveals the finish button; Hesapla then works out kazanc, and both ways of doubling
 * reuse that value through payEarningsAgain. Hesapla therefore has to run before a doubling, or
 * there is nothing to pay a second time. Texts are read by index from dil, which dilAyar fills.
 */
#include "trip/bitis.h"

#include "ads/placements.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "profile/label_text.h"
#include "profile/language.h"
#include "profile/profile_keys.h"
#include "profile/scene_index.h"
#include "trip/oyun_kurulum.h"

namespace cb {

namespace {

// Label roles (menutxt indices).
enum Label : size_t {
    kPassengersLine = 0,
    kRedLightLine = 1,
    kSpeedLimitLine = 2,
    kAccidentLine = 3,
    kEarnings = 4,
    kAdvertMessage = 5,
    kDiamondBalance = 6,
    kCashBalance = 7,
    kDiamondMessage = 8,
    kTitle = 9,
    kAdvertCaption = 10,
    kDiamondCaption = 11,
    kMenuCaption = 12,
    kEarningsCaption = 13,
    kFinishCaption = 14,
};

// Text table entries.
enum Entry : size_t {
    // An entry number must mean the same phrase in tr, en and ru. Entries 0 to 3 and 9 to 15 have
    // no name here and are addressed by plain number in Hesapla and dilAyar.
    kDiamondWord = 4,
    kCashWord = 5,
    kDoubled = 6,
    kNotEnoughDiamonds = 7,
    kNoAdvert = 8,
};

}  // namespace

// The three tables run in parallel with 16 entries each, so an entry inserted in one must go in at
// the same place in the others. Entries 0 to 3 end in their sign because Hesapla appends the bare
// number to them.
bitis::bitis()
    : gecisReklamId(adUnits().interstitial),
      odulluReklamId(adUnits().rewarded),
      tr{"Taşınan Yolcular: +",
         "Kırmızı Işık İhlali: -",
         "Hız Limiti: -",
         "Kaza: -",
         "Bonus: ",
         "Nakit: ",
         "Tebrikler 2x Kazandınız!",
         "Yeterli Bonusunuz Yok",
         "Şuan uygun reklam yok",
         "Sefer Tamamlandı",
         "2x Kazan",
         "Oyunu Bitir",
         "Kazancını 2x yapmak için reklamı izle",
         "Kazancını 2x yapmak için 2 bonus kullan",
         "Kazancınız:",
         "Seferi Bitir"},
      en{"运送乘客: +",
         "违反红灯: -",
         "速度限制: -",
         "交通事故: -",
         "Bonus: ",
         "资金: ",
         "Congratulations you won 2x!",
         "You Don't Have Enough Bonuses",
         "No ads available right now",
         "路线完成",
         "Earn 2x",
         "完成",
         " ",
         " ",
         "收入:",
         "完成"},
      ru{"перевезенный пассажир: +",
         "Нарушение красного света: -",
         "Ограничение скорости: -",
         "авария: -",
         "бонус: ",
         "Деньги: ",
         "поздравляю, ты выиграл 2x!",
         "У вас мало бонусов",
         "В данный момент нет доступных объявлений",
         "маршрут пройден",
         "зарабатывать 2x",
         "Заканчивать",
         "смотреть рекламу выиграть 2x",
         "Выиграйте 2 раза с 2 бонусами",
         "Заработок:",
         "конец"} {}

void bitis::inspect(Inspector& in) {
    in("menutxt", menutxt);
    in("panelim", panelim);
    in("seferibitir", seferibitir);
    in("anamenu", anamenu);
    in("odulbuton", odulbuton);
    in("elmasbuton", elmasbuton);
    in("ses", ses);
    in("kazanc", kazanc);
    in("oyunscp", oyunscp);
    in("_gecisReklam", _gecisReklam);
    in("_odulluReklam", _odulluReklam);
    in("gecisReklamId", gecisReklamId);
    in("odulluReklamId", odulluReklamId);
    in("dil", dil);
    in("tr", tr);
    in("en", en);
    in("ru", ru);
}

const OperationTable& bitis::operations() const {
    static const OperationTable table = OperationTable()
                                            .add("Hesapla", &bitis::Hesapla)
                                            .add("OdulKazan", &bitis::OdulKazan)
                                            .add("OdulluReklamOynat", &bitis::OdulluReklamOynat)
                                            .add("ElmaslaKazan", &bitis::ElmaslaKazan)
                                            .add("MenuyeDon", &bitis::MenuyeDon)
                                            .add("dilAyar", &bitis::dilAyar)
                                            .add("OdulluReklamYukle", &bitis::OdulluReklamYukle)
                                            .add("GecisReklamYukle", &bitis::GecisReklamYukle)
                                            .add("GecisReklamOynat", &bitis::GecisReklamOynat);
    return table;
}

void bitis::onStart() {
    ses = getComponent<AudioSource>();
    // Already set when a route places this marker: OyunKurulum stores it in onLoad and schedules
    // the route later, in onStart.
    oyunscp = OyunKurulum::oyunscp;
    // Requested ahead of the panel, because the result arrives later in onRewardedLoaded.
    OdulluReklamYukle();
    GecisReklamYukle();
    dilAyar();
}

void bitis::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player") && seferibitir) seferibitir->gameObject().setActive(true);
}

std::string bitis::text(size_t index) const { return tableEntry(dil, index); }

void bitis::setLabel(size_t label, const std::string& value) { cb::setLabel(menutxt, label, value); }

// Both arguments are size_t, so a swapped pair still compiles: label position first, text entry
// second.
void bitis::setLabelText(size_t label, size_t entry) { setLabel(label, text(entry)); }

// Switches off the label's whole object and tolerates a short or partly unset list. No method here
// switches a label on again.
void bitis::hideLabel(size_t label) {
    if (label < menutxt.size() && menutxt[label]) menutxt[label]->gameObject().setActive(false);
}

void bitis::setButtonShown(const Ref<Button>& button, bool shown) {
    if (button) button->gameObject().setActive(shown);
}

void bitis::dilAyar() {
    profile::chooseLanguage(engine().prefs(), {tr, en, ru}, dil);
    setLabelText(kTitle, 9);
    setLabelText(kAdvertCaption, 10);
    // Both doubling buttons share entry 10, so the menu caption below is label 12 but entry 11.
    setLabelText(kDiamondCaption, 10);
    setLabelText(kMenuCaption, 11);
    // The two offer texts sit on labels that later carry the outcome (doubled, too few diamonds,
    // no advert), so running dilAyar again would put the offers back over it.
    setLabelText(kAdvertMessage, 12);
    setLabelText(kDiamondMessage, 13);
    setLabelText(kEarningsCaption, 14);
    setLabelText(kFinishCaption, 15);
}

void bitis::Hesapla() {
    if (panelim) panelim->setActive(true);
    setButtonShown(seferibitir, false);
    if (ses) ses->play();

    // Not reset first: a second press adds the counters again to the earlier result.
    const OyunKurulum* trip = oyunscp.get();
    // With no trip every counter reads as 0, and the panel still opens.
    const float pay = trip ? trip->TasinanYolcu : 0;
    const float redLight = trip ? trip->Isikihlal : 0;
    const float speeding = trip ? trip->hizasimi : 0;
    const float accidents = trip ? trip->kaza : 0;
    // Starting from 0, fares of 120 with 20 for red lights, 10 for speeding and 30 for accidents
    // give 60. Nothing holds the result at 0: fares of 20 against penalties of 50 give -30, which
    // lowers the stored cash.
    kazanc = kazanc + pay - redLight - speeding - accidents;

    setLabel(kPassengersLine, text(0) + numberText(pay));
    setLabel(kRedLightLine, text(1) + numberText(redLight));
    setLabel(kSpeedLimitLine, text(2) + numberText(speeding));
    setLabel(kAccidentLine, text(3) + numberText(accidents));
    setLabel(kEarnings, "+" + numberText(kazanc) + " " + text(kCashWord));

    PrefsStore& prefs = engine().prefs();
    const float cash = prefs.getFloat(profile::kNakit);
    const float diamonds = prefs.getFloat(profile::kElmas);
    // Stored before the interstitial is shown, so the pay does not depend on the advert.
    prefs.setFloat(profile::kNakit, cash + kazanc);
    setLabel(kDiamondBalance, text(kDiamondWord) + numberText(diamonds));
    setLabel(kCashBalance, text(kCashWord) + numberText(cash + kazanc));

    GecisReklamOynat();

    // Doubling makes no sense for 0, and for -30 it would take another 30 from the cash, so both
    // offers go.
    if (kazanc < 1) {  // a NaN is not below 1 and keeps the buttons
        setButtonShown(odulbuton, false);
        setButtonShown(elmasbuton, false);
        hideLabel(kDiamondMessage);
        hideLabel(kAdvertMessage);
    }
}

void bitis::OdulKazan() { OdulluReklamOynat(); }

void bitis::OdulluReklamOynat() {
    // Nothing is paid here. If the advert cannot be shown the message says so; otherwise the
    // payment waits for onRewarded.
    if (!showRewarded(*this, _odulluReklam, &bitis::onRewarded)) setLabelText(kAdvertMessage, kNoAdvert);
}

// The empty batch is the price: an advert costs no stored balance, so the write holds the cash
// alone.
void bitis::onRewarded(const AdReward&) { payEarningsAgain(kAdvertMessage, kDiamondMessage, PrefsBatch()); }

void bitis::payEarningsAgain(size_t doubledMessage, size_t hiddenMessage, PrefsBatch price) {
    PrefsStore& prefs = engine().prefs();
    // Hesapla has already paid once, so adding kazanc one more time makes the double. With 100
    // stored before the trip and 60 earned, Hesapla left 160 and this leaves 220. The field kazanc
    // stays 60; only the label shows 120.
    const float cash = prefs.getFloat(profile::kNakit) + kazanc;
    prefs.write(price.setFloat(profile::kNakit, cash));
    setLabel(kEarnings, numberText(kazanc + kazanc));
    setButtonShown(odulbuton, false);
    setButtonShown(elmasbuton, false);
    hideLabel(hiddenMessage);
    setLabelText(doubledMessage, kDoubled);
    setLabel(kCashBalance, text(kCashWord) + numberText(cash));
}

void bitis::ElmaslaKazan() {
    PrefsStore& prefs = engine().prefs();
    const float diamonds = prefs.getFloat(profile::kElmas);
    // Strictly above 1, not at least 2; a NaN balance is refused too.
    if (!(diamonds > 1)) {
        // A refusal takes away the diamond button only; the advert offer stays as it was.
        setLabelText(kDiamondMessage, kNotEnoughDiamonds);
        setButtonShown(elmasbuton, false);
        return;
    }
    // The diamonds are paid in the same transaction as the doubled earnings.
    const float diamondsLeft = diamonds - kDiamondPrice;
    payEarningsAgain(kDiamondMessage, kAdvertMessage, PrefsBatch().setFloat(profile::kElmas, diamondsLeft));
    // payEarningsAgain refreshes the cash label but not this one.
    setLabel(kDiamondBalance, text(kDiamondWord) + numberText(diamondsLeft));
}

void bitis::MenuyeDon() {
    if (ses) ses->pause();
    engine().loadScene(kSceneMainMenu);
}

void bitis::OdulluReklamYukle() { requestRewarded(*this, odulluReklamId, &bitis::onRewardedLoaded); }

void bitis::onRewardedLoaded(AdvertPtr advert, std::optional<AdError> error) {
    // Without an advert the button goes, which leaves diamonds as the way to double.
    if (error || !advert) {
        setButtonShown(odulbuton, false);
        return;
    }
    engine().log().write("ödüllü reklam yüklendi ");
    // The slot is filled before the button appears, so a press finds the advert there. The local
    // pointer has been moved from and must not be used afterwards.
    _odulluReklam.set(std::move(advert));
    setButtonShown(odulbuton, true);
}

// Unlike the rewarded request, this one has no callback here: the helper is given the slot itself
// as a member pointer.
void bitis::GecisReklamYukle() { requestInterstitial(*this, &bitis::_gecisReklam, gecisReklamId); }

void bitis::GecisReklamOynat() { showInterstitial(engine(), _gecisReklam); }

}  // namespace cb
