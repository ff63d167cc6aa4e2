// A traffic car's forward sensor, on a child object at the car's nose: every
// physics step one ray of 5 m along the child's forward axis. A red-light box, the
// bus or another car holds the car; a clear ray lets it go. Anything else seen
// changes nothing, so a held car stays held until the ray is clear.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/physics/physics.h"

namespace cb {

class AracHareket;

// The latest ray's hit: all empty when the ray saw nothing.
struct SensorHit {
    Ref<Collider> collider;
    Vec3 point{0, 0, 0};
    float distance = 0;  // metres from the sensor

    void inspect(Inspector& in) {
        in("collider", collider);
        in("point", point);
        in("distance", distance);
    }
};

class Algilama final : public Component {
    CB_COMPONENT(Algilama)
public:
    static constexpr float kRange = 5;  // metres

    Ref<AracHareket> hareketScp;
    SensorHit isikat;

    void inspect(Inspector& in) override {
        in("hareketScp", hareketScp);
        in("isikat", isikat);
    }

    void onStart() override;
    void fixedUpdate() override;

    // Whether an object with this tag holds a car.
    static bool isObstacle(std::string_view tag);
};

}  // namespace cb
