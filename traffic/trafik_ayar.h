// The traffic settings object: the spawn window and period every spawner copies,
// and the car pool, the list of traffic cars that are off the road and free to be
// placed. Cars enter the pool through poolCar and leave it through takeCar, which
// keep one rule between them: a car is listed at most once, and never while it is
// on the road.
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace cb {

class TrafikAyar final : public Component {
    CB_COMPONENT(TrafikAyar)
public:
    RefList<GameObject> RotaOlcer;   // carried with the scene, unused by the traffic code
    Ref<GameObject> OtobusKonum;     // carried with the scene, unused by the traffic code
    float MaximumUzaklik = 0;        // metres: the bus must be nearer than this to a spawner
    float MinimumUzaklik = 0;        // metres: ...and farther than this
    int32_t OlusturmaSüresi = 0;     // whole seconds of game time between spawner runs
    RefList<GameObject> HavuzAraclari;

    void inspect(Inspector& in) override;

    // Switches the car off and lists it at the end of the pool, unless it is listed already.
    void poolCar(GameObject& car);
    // Removes and returns the first listed car (null when the pool is empty).
    GameObject* takeCar();
    bool poolHolds(const GameObject& car) const;
};

}  // namespace cb
