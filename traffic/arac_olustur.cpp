/*
 * Puts pooled traffic cars on the road while the live bus is at the right distance. Start-up books
 * a measurement and copies the window and period from the shared settings; each measurement books
 * the next one before it decides whether to place a car. A placed car is taken out of the shared
 * pool and handed its path, first target and settings.
 */
#include "traffic/arac_olustur.h"

#include "bus/simple_car_controller.h"
#include "traffic/arac_hareket.h"
#include "traffic/rota_olusturucu.h"
#include "traffic/trafik_ayar.h"

namespace cb {

void AracOlustur::inspect(Inspector& in) {
    in("TrafikAyarlari", TrafikAyarlari);
    in("Araclar", Araclar);
    in("OtobusKonum", OtobusKonum);
    in("trafikAyarScp", trafikAyarScp);
    in("uzaklik", uzaklik);
    in("MaximumUzaklik", MaximumUzaklik);
    in("MinimumUzaklik", MinimumUzaklik);
    in("DogruUzaklik", DogruUzaklik);
    in("OlusturmaSüresi", OlusturmaSüresi);
    in("aracHareketScp", aracHareketScp);
}

const OperationTable& AracOlustur::operations() const {
    static const OperationTable table =
        OperationTable().add("MesafeOlc", &AracOlustur::MesafeOlc).add("AracKoy", &AracOlustur::AracKoy);
    return table;
}

void AracOlustur::onStart() {
    // The period is still 0 here, so the first measurement comes on the first frame.
    invoke("MesafeOlc", static_cast<float>(OlusturmaSüresi));
    OtobusKonum = SimpleCarController::player;
    // Without a settings component the fields keep their values and no car is placed, because both
    // later methods check this reference.
    trafikAyarScp = TrafikAyarlari ? TrafikAyarlari->getComponent<TrafikAyar>() : nullptr;
    if (const TrafikAyar* ayar = trafikAyarScp.get()) {
        MaximumUzaklik = ayar->MaximumUzaklik;
        MinimumUzaklik = ayar->MinimumUzaklik;
        OlusturmaSüresi = ayar->OlusturmaSüresi;
    }
}

void AracOlustur::MesafeOlc() {
    // Booked before the early returns, so a missing bus or a distance outside the window skips
    // this run only.
    invoke("MesafeOlc", static_cast<float>(OlusturmaSüresi));
    const GameObject* bus = OtobusKonum.get();
    if (!bus) return;
    const float d = glm::distance(gameObject().position(), bus->position());
    uzaklik = d;
    if (d < MaximumUzaklik && d > MinimumUzaklik) DogruUzaklik = true;
    // Exactly on a bound neither test holds: the previous decision stands.
    if (d > MaximumUzaklik || d < MinimumUzaklik) {
        DogruUzaklik = false;
        return;
    }
    const TrafikAyar* ayar = trafikAyarScp.get();
    if (DogruUzaklik && ayar && !ayar->HavuzAraclari.empty()) AracKoy();
}

void AracOlustur::AracKoy() {
    TrafikAyar* ayar = trafikAyarScp.get();
    if (!ayar) return;
    // May be null even after the check in MesafeOlc: takeCar drops destroyed entries until the
    // list runs out.
    GameObject* car = ayar->takeCar();
    if (!car) return;
    // Moved while still off, so the car does not come on at its old place.
    car->setPosition(gameObject().position());
    car->setActive(true);
    AracHareket* hareket = car->getComponent<AracHareket>();
    aracHareketScp = hareket;
    if (!hareket) return;
    GameObject* path = gameObject().parent();
    hareket->rotaScp = path ? path->getComponent<RotaOlusturucu>() : nullptr;
    // Equals the waypoint's place in rotaObjeleri as long as the path's earlier children are
    // active and childless.
    hareket->hedefNumarasi = gameObject().siblingIndex();
    hareket->trafikAyarScp = ayar;
}

}  // namespace cb
