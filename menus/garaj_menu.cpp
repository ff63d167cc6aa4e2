/*
 * Shows one bus model at a time and sells it. Starting reads the language and the cash, then
 * Guncelle() draws model AracNo; the paging methods move AracNo and call Guncelle() again. AracNo
 * also picks the catalogue row, the price entry and the owned counter, so these lists must share
 * one order. dilAyar() has to run first, because the cash line and the fuel text come from the dil
 * table it fills.
 */
#include "menus/garaj_menu.h"

#include <array>

#include "ads/placements.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/store/prefs.h"
#include "profile/label_text.h"
#include "profile/language.h"
#include "profile/profile_keys.h"
#include "profile/scene_index.h"

namespace cb {

namespace {

// Table entries 0 to 10 are the captions, copied one to one onto menudiltxt; the entries from 11
// on are messages and fuel types, fetched singly. Entry 10 serves twice: as a caption and as the
// prefix of the cash value.
constexpr size_t kCaptions = 11;
constexpr size_t kCashCaption = 10;
constexpr size_t kNotEnoughCash = 11;
constexpr size_t kPurchased = 12;

// Positions in menutxt, counted from 0, so the order here must follow the order of the labels in
// that list.
enum ValueLabel : size_t {
    kHeadline, kBrand, kModel, kSeats, kFuel, kLength, kTopSpeed, kPriceText, kOwned, kMessage, kCash
};

// The catalogue's texts are the same in every language; only the fuel type is a
// table entry.
struct CatalogueEntry {
    const char* headline;
    const char* brand;
    const char* model;
    const char* seats;
    size_t fuelEntry;
    const char* length;
    const char* topSpeed;
    const char* priceText;
};

// Rows stand in bus index order. The fuel number is an index into the language tables: in tr, 13
// gives "Benzin" and 16 "Elektrik". priceText is only shown; SatinAl() charges the price from
// profile::kBuses, so a price change has to be made in both places.
constexpr std::array<CatalogueEntry, profile::kBusCount> kCatalogue = {{
    {"伊卡 260", "伊卡", "260", "20 ", 13, "11 m", "95 kmH", "12.000"},
    {"亦能蓝天", "亦能", "蓝天", "20", 13, "11,50 m", "105 kmH", "21.000"},
    {"王国", "迪克", "王国典雅", "25", 15, "12 m", "110 kmH", "25.000"},
    {"梅里赛", "梅里", "赛斯", "25", 14, "12 m", "120 kmH", "27.500"},
    {"王国", "迪克", "王国华丽", "33", 15, "18 m", "95 kmH", "36.000"},
    {"王国", "迪克", "E12汽油电动", "25", 16, "12 m", "110 kmH", "38.000"},
}};

}  // namespace

// Texts are picked by position, so the three tables need the same 17 entries in the same order.
GarajMenu::GarajMenu()
    : en{"名字: ", "型号: ", "座位: ", "燃料: ", "长度: ", "最大速度: ", "价格: ", "拥有: ", "购买", "返回",
         "资金: ", "你没有足够的资金买它", "你已经购买", "汽油", "柴油", "天然气", "电力"},
      tr{"Marka: ", "型号: ", "Koltuklar: ", "Yakıt Tipi: ", "Uzunluk: ", "Maks.Hız: ", "Fiyat: ", "Mevcut: ",
         "Satın Al", "Ana Menü", "Nakit: ", "Bu aracı satın almak için yeterli paranız yok.", "Satın Aldınız.",
         "Benzin", "Dizel", "天然气", "Elektrik"},
      ru{"марка: ", "модель: ", "Сиденья: ", "Тип топлива: ", "Длина: ", "скорость: ", "Цена: ", "у тебя есть: ",
         "купить", "главное меню", "Деньги: ", "У тебя нет денег на его покупку.", "Вы купили.", "бензин",
         "дизель", "Природный газ", "электричество"} {}

void GarajMenu::inspect(Inspector& in) {
    in("Araclar", Araclar);
    in("menutxt", menutxt);
    in("menudiltxt", menudiltxt);
    in("en", en);
    in("tr", tr);
    in("ru", ru);
    in("dil", dil);
    in("satinalbutton", satinalbutton);
    in("nakit", nakit);
    in("elmas", elmas);
    in("AracNo", AracNo);
    in("ikariaadet", ikariaadet);
    in("vecioadet", vecioadet);
    in("mnaadet", mnaadet);
    in("meredesadet", meredesadet);
    in("mnakorukluadet", mnakorukluadet);
    in("mnae12adet", mnae12adet);
    in("_gecisReklam", _gecisReklam);
    in("gecisReklamId", gecisReklamId);
}

const OperationTable& GarajMenu::operations() const {
    static const OperationTable table = OperationTable()
                                            .add("SonrakiArac", &GarajMenu::SonrakiArac)
                                            .add("OncekiArac", &GarajMenu::OncekiArac)
                                            .add("SatinAl", &GarajMenu::SatinAl)
                                            .add("GeriDon", &GarajMenu::GeriDon)
                                            .add("AnaMenu", &GarajMenu::AnaMenu)
                                            .add("Guncelle", &GarajMenu::Guncelle)
                                            .add("dilAyar", &GarajMenu::dilAyar)
                                            .add("GecisReklamYukle", &GarajMenu::GecisReklamYukle)
                                            .add("GecisReklamOynat", &GarajMenu::GecisReklamOynat);
    return table;
}

// Hands out the field itself, not a copy, so SatinAl() can count up through it. busIndex is not
// checked here: callers pass a loop index below kBusCount or test showsModel() first.
int& GarajMenu::counter(int busIndex) {
    static constexpr std::array<int GarajMenu::*, profile::kBusCount> kCounters = {
        &GarajMenu::ikariaadet, &GarajMenu::vecioadet,      &GarajMenu::mnaadet,
        &GarajMenu::meredesadet, &GarajMenu::mnakorukluadet, &GarajMenu::mnae12adet,
    };
    return this->*kCounters[static_cast<size_t>(busIndex)];
}

void GarajMenu::onStart() {
    dilAyar();
    nakit = engine().prefs().getFloat(profile::kNakit);
    showCash();
    AracNo = 0;
    Guncelle();
    GecisReklamYukle();
}

void GarajMenu::showCash() { setLabel(menutxt, kCash, tableEntry(dil, kCashCaption) + numberText(nakit)); }

void GarajMenu::dilAyar() {
    // The tables go in as tr, en, ru, while the fields are declared en, tr, ru; keep this order,
    // as all three have the same type.
    if (profile::chooseLanguage(engine().prefs(), {tr, en, ru}, dil))
        profile::fillLabels(menudiltxt, dil, 0, 0, kCaptions);
}

void GarajMenu::Guncelle() {
    PrefsStore& prefs = engine().prefs();
    for (int i = 0; i < profile::kBusCount; ++i) {
        const std::string_view key = profile::kBuses[static_cast<size_t>(i)].ownedCounter;
        // An absent key leaves the field alone: a purchase of this visit stays shown.
        if (prefs.hasKey(key)) counter(i) = prefs.getInt(key);
    }
    // Hides the models first, so the one shown before does not stay beside the new one. If AracNo
    // is out of range, the method stops after this with none of them visible and the labels
    // unchanged.
    for (int i = 0; i < profile::kBusCount && i < static_cast<int>(Araclar.size()); ++i)
        if (GameObject* model = Araclar[static_cast<size_t>(i)].get()) model->setActive(false);
    if (!showsModel()) return;
    if (AracNo < static_cast<int>(Araclar.size()))
        if (GameObject* model = Araclar[static_cast<size_t>(AracNo)].get()) model->setActive(true);

    const CatalogueEntry& c = kCatalogue[static_cast<size_t>(AracNo)];
    setLabel(menutxt, kHeadline, c.headline);
    setLabel(menutxt, kBrand, c.brand);
    setLabel(menutxt, kModel, c.model);
    setLabel(menutxt, kSeats, c.seats);
    setLabel(menutxt, kFuel, tableEntry(dil, c.fuelEntry));
    setLabel(menutxt, kLength, c.length);
    setLabel(menutxt, kTopSpeed, c.topSpeed);
    setLabel(menutxt, kPriceText, c.priceText);
    setLabel(menutxt, kOwned, std::to_string(counter(AracNo)));
    setLabel(menutxt, kMessage, "");
}

void GarajMenu::SonrakiArac() {
    // Wraps at the end: with six models, 5 goes to 0.
    AracNo = AracNo == profile::kBusCount - 1 ? 0 : AracNo + 1;
    Guncelle();
}

void GarajMenu::OncekiArac() {
    AracNo = AracNo == 0 ? profile::kBusCount - 1 : AracNo - 1;
    Guncelle();
}

bool GarajMenu::showsModel() const { return AracNo >= 0 && AracNo < profile::kBusCount; }

void GarajMenu::SatinAl() {
    if (!showsModel()) return;
    const profile::BusEntry& bus = profile::kBuses[static_cast<size_t>(AracNo)];
    // The cash read on start, lowered by this visit's purchases: the store is not read again.
    if (nakit < bus.price) {
        setLabel(menutxt, kMessage, tableEntry(dil, kNotEnoughCash));
        return;
    }
    // Cash equal to the price is enough and leaves 0. owned refers to the counter field, so the
    // field, the store and the label get the same number.
    int& owned = counter(AracNo);
    ++owned;
    nakit -= bus.price;
    // Together or not at all: a kill never leaves the bus without its price, or the reverse.
    engine().prefs().write(PrefsBatch().setInt(bus.ownedCounter, owned).setFloat(profile::kNakit, nakit));
    showCash();
    setLabel(menutxt, kMessage, tableEntry(dil, kPurchased));
    setLabel(menutxt, kOwned, std::to_string(owned));
}

// The scene change follows after kBackDelay whether or not an advert was shown. The string is the
// name under which operations() registers AnaMenu().
void GarajMenu::GeriDon() {
    GecisReklamOynat();
    invoke("AnaMenu", kBackDelay);
}

void GarajMenu::AnaMenu() { engine().loadScene(kSceneBootstrap); }

void GarajMenu::GecisReklamYukle() { requestInterstitial(*this, &GarajMenu::_gecisReklam, gecisReklamId); }

void GarajMenu::GecisReklamOynat() { showInterstitial(engine(), _gecisReklam); }

}  // namespace cb
