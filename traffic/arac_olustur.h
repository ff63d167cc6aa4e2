// A traffic spawner: one of the waypoints of a traffic path. Every spawn period it
// measures its distance to the live bus; while the bus is inside the settings'
// spawn window it puts the first pooled car on the road at its own position,
// heading for its own waypoint. The first measurement runs on the first frame.
//
// Depends on the live bus (SimpleCarController::player), the path it belongs to
// (RotaOlusturucu on its parent) and the shared settings and pool (TrafikAyar).
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace cb {

class AracHareket;
class TrafikAyar;

class AracOlustur final : public Component {
    CB_COMPONENT(AracOlustur)
public:
    Ref<GameObject> TrafikAyarlari;
    RefList<GameObject> Araclar;  // carried with the scene, unused by the traffic code
    Ref<GameObject> OtobusKonum;
    Ref<TrafikAyar> trafikAyarScp;
    float uzaklik = 0;         // metres to the bus at the latest measurement
    float MaximumUzaklik = 0;  // metres
    float MinimumUzaklik = 0;  // metres
    bool DogruUzaklik = false;
    int32_t OlusturmaSüresi = 0;  // whole seconds
    Ref<AracHareket> aracHareketScp;

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;

    void onStart() override;
    void MesafeOlc();
    void AracKoy();
};

}  // namespace cb
