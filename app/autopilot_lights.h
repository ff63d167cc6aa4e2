// The autopilot's look at the traffic lights: each group's rhythm, learnt as a
// player learns it by watching (the phase it shows and since when), and the
// speed that stops the bus short of a red-light box that is live, or will be
// before the bus could be through it.
#pragma once

#include <optional>
#include <vector>

#include "app/autopilot_geometry.h"
#include "platform/core/game_object.h"
#include "trip/traffic_light_controller.h"

namespace cb {

class Scene;

class LightLook {
public:
    explicit LightLook(bool reckless) : reckless_(reckless) {}

    // Every light group's red-light boxes in the scene, for a bus of `shape`. Every
    // group starts its cycle with the scene, at `since` (game seconds).
    void prepare(Scene& scene, const BusShape& shape, float since);
    // Notes the phase each group shows at `now` (game seconds).
    void watch(float now);
    // The highest speed (m/s) for the lights on `path` ahead (`ahead` as sampled
    // this frame) of the bus at `bus` moving at `speed`. A box ahead is a stop line:
    // stop before it while it is on, and before it turns on when the bus could not
    // be through it by then; go on when stopping would take hard braking (the box is
    // then passed at once). `trafficHoldNose` is where traffic makes the bus's nose
    // stop, metres along the leg.
    float limit(const PathFollower& path, const std::vector<PathSample>& ahead, Vec3 bus, float speed, float now,
                float trafficHoldNose) const;

private:
    enum class Phase { red, yellow, green };
    struct Watch {
        Phase phase;
        Phase lastSolid;  // the red or green before a yellow
        float since;      // game seconds when `phase` began
    };
    struct RedBox {
        Ref<TrafficLightController> group;
        Ref<GameObject> box;
        size_t slot;  // the group's place in groups_
    };

    float secondsUntilRed(const TrafficLightController& group, size_t slot, float now) const;

    bool reckless_;
    BusShape shape_;
    float since_ = 0;
    std::vector<RedBox> redBoxes_;  // every light group's red-light boxes
    RefList<TrafficLightController> groups_;  // every light group once, as they come in redBoxes_
    std::vector<std::optional<Watch>> lights_;  // by the group's place in groups_; none before its first look
};

}  // namespace cb
