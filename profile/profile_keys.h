// The player profile: every key the game keeps in the preferences store, by its
// literal name, and the bus index table (owned counter, legacy marker, price).
#pragma once

#include <array>
#include <string_view>

namespace cb::profile {

// Balances (float, cash units).
inline constexpr std::string_view kNakit = "nakit";  // cash; may go negative
inline constexpr std::string_view kElmas = "elmas";  // diamonds, shown as "Bonus: "

// Fleet: owned counters (int), legacy markers (presence only), migration flag (string).
inline constexpr std::string_view kIkariaSayi = "ikariasayi";
inline constexpr std::string_view kVecioSayi = "veciosayi";
inline constexpr std::string_view kMnaSayi = "mnasayi";
inline constexpr std::string_view kMeredesSayi = "meredessayi";
inline constexpr std::string_view kMnaKorukluSayi = "mnakoruklusayi";
inline constexpr std::string_view kMnaE12Sayi = "mnae12sayi";
inline constexpr std::string_view kVecioAc = "vecioac";
inline constexpr std::string_view kMnaAc = "mnaac";
inline constexpr std::string_view kMeredesAc = "meredesac";
inline constexpr std::string_view kOyunGuncelleme = "OyunGuncelleme";
inline constexpr std::string_view kEvet = "Evet";  // the migration flag's one value

// Trip choice, consumed by the driving scene.
inline constexpr std::string_view kOtobusSec = "OtobusSec";  // int, bus index 0 to 5
inline constexpr std::string_view kHatSec = "HatSec";        // string, route name "h105" ...
inline constexpr std::string_view kHava = "Hava";            // string, "Yagmur" or "Temiz"
inline constexpr std::string_view kZaman = "Zaman";          // string, "Gece" or "Gunduz"
inline constexpr std::string_view kYagmur = "Yagmur";
inline constexpr std::string_view kTemiz = "Temiz";
inline constexpr std::string_view kGece = "Gece";
inline constexpr std::string_view kGunduz = "Gunduz";

// Standing settings (strings).
inline constexpr std::string_view kKontrol = "Kontrol";  // "oktuslar" or "direksiyon"
inline constexpr std::string_view kOkTuslar = "oktuslar";
inline constexpr std::string_view kDireksiyon = "direksiyon";
inline constexpr std::string_view kDilSec = "dilsec";  // "tr", "en" or "ru"
inline constexpr std::string_view kTr = "tr";
inline constexpr std::string_view kEn = "en";
inline constexpr std::string_view kRu = "ru";

// Reward choice (string): "elmas" (2 diamonds) or "nakit" (250 cash).
inline constexpr std::string_view kOdulum = "odulum";

// The one numbering of the six bus models.
struct BusEntry {
    std::string_view ownedCounter;
    std::string_view legacyMarker;  // empty: none
    float price;                    // cash units, in the garage
};

inline constexpr int kBusCount = 6;
inline constexpr std::array<BusEntry, kBusCount> kBuses = {{
    {kIkariaSayi, "", 12000},
    {kVecioSayi, kVecioAc, 21000},
    {kMnaSayi, kMnaAc, 25000},
    {kMeredesSayi, kMeredesAc, 27500},
    {kMnaKorukluSayi, "", 36000},
    {kMnaE12Sayi, "", 38000},
}};

// The route names stored under "HatSec", which are also the route operations' names.
inline constexpr std::array<std::string_view, 11> kRouteNames = {
    "h105", "h106", "h135", "h145", "h153", "h201", "h252", "h254", "h452", "h464", "h602",
};

}  // namespace cb::profile
