/*
 * Turns one ray cast per physics step into a Dur or Hareket call on the parent's AracHareket,
 * which does the actual stopping and driving.
 */
#include "traffic/algilama.h"

#include "platform/core/scene.h"
#include "traffic/arac_hareket.h"

namespace cb {

bool Algilama::isObstacle(std::string_view tag) {
    return tag == "Kirmizi" || tag == "Player" || tag == "Arac" || tag == "PlayerArka";
}

void Algilama::onStart() {
    GameObject* parent = gameObject().parent();
    hareketScp = parent ? parent->getComponent<AracHareket>() : nullptr;
}

void Algilama::fixedUpdate() {
    const GameObject& sensor = gameObject();
    RaycastHit hit;
    const bool seen = scene().physics().raycast(sensor.position(), sensor.forward(), kRange, hit);
    isikat = seen ? SensorHit{hit.collider, hit.point, hit.distance} : SensorHit{};
    AracHareket* car = hareketScp.get();
    // Without a parent that carries the car component, the hit is still recorded in isikat but
    // nobody is commanded.
    if (!car) return;
    if (!seen)
        car->Hareket();
    else if (hit.collider && isObstacle(hit.collider->gameObject().tag()))
        car->Dur();
}

}  // namespace cb
