/*
 * Recycles a fixed set of child streaks instead of creating drops: onStart scatters them through
 * the cloud, then lateUpdate recentres the parent on the bus and lowers each child in local space.
 */
#include "trip/rain_streaks.h"

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"

namespace cb {

void RainStreaks::inspect(Inspector& in) {
    in("radius", radius);
    in("height", height);
    in("fallSpeed", fallSpeed);
    in("windDrift", windDrift);
}

float RainStreaks::unit() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // 24 bits fit a float exactly, so the result cannot round up to 1.
    return float(state_ >> 8) / float(1u << 24);
}

// Spots fill a square, not a circle: with radius 18, x and z each run from -18 up to 18.
Vec3 RainStreaks::freshSpot(float y) { return {(unit() * 2 - 1) * radius, y, (unit() * 2 - 1) * radius}; }

void RainStreaks::onStart() {
    state_ ^= gameObject().id().index * 2654435761u;
    for (GameObject* streak : gameObject().children()) streak->setLocalPosition(freshSpot(unit() * height));
}

void RainStreaks::lateUpdate() {
    GameObject& self = gameObject();
    if (GameObject* bus = SimpleCarController::player.get()) self.setPosition(Vec3(bus->position().x, 0, bus->position().z));
    const float dt = engine().clock().deltaTime;
    const Vec3 fall(windDrift * dt, -fallSpeed * dt, 0);
    for (GameObject* streak : self.children()) {
        const Vec3 p = streak->localPosition() + fall;
        streak->setLocalPosition(p.y > 0 ? p : freshSpot(height));
    }
}

}  // namespace cb
