#include "traffic/trafik_ayar.h"

#include <algorithm>

namespace cb {

void TrafikAyar::inspect(Inspector& in) {
    in("RotaOlcer", RotaOlcer);
    in("OtobusKonum", OtobusKonum);
    in("MaximumUzaklik", MaximumUzaklik);
    in("MinimumUzaklik", MinimumUzaklik);
    in("OlusturmaSüresi", OlusturmaSüresi);
    in("HavuzAraclari", HavuzAraclari);
}

bool TrafikAyar::poolHolds(const GameObject& car) const {
    return std::any_of(HavuzAraclari.begin(), HavuzAraclari.end(),
                       [&](const Ref<GameObject>& r) { return r.id() == car.id(); });
}

void TrafikAyar::poolCar(GameObject& car) {
    car.setActive(false);
    // A car crashed twice, or crashed and then left behind, comes back more than
    // once; listing it twice would later put one car on two roads.
    if (!poolHolds(car)) HavuzAraclari.push_back(&car);
}

GameObject* TrafikAyar::takeCar() {
    while (!HavuzAraclari.empty()) {
        GameObject* car = HavuzAraclari.front().get();
        HavuzAraclari.erase(HavuzAraclari.begin());
        if (car) return car;  // a destroyed entry is dropped, not placed
    }
    return nullptr;
}

}  // namespace cb
