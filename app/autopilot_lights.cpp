#include "app/autopilot_lights.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace cb {

namespace {

constexpr float kStopLineGap = 2.5f;  // metres from the bus's nose to a red-light box's near edge when stopped
constexpr float kBoxMargin = 1;       // metres kept clear of a red-light box's edges
constexpr float kFirmBrake = 3.5f;    // m/s^2: harder than this and the bus goes on through a changing light
constexpr float kLightBrake = 1.5f;   // m/s^2: a planned, comfortable stop at a light, well short of kFirmBrake
constexpr float kBoxOnPath = 5;       // metres: a red-light box this near the leg ahead is on it
constexpr float kLightSpare = 1;      // game seconds to spare when going on through before a box goes live

// Metres from a red-light box's centre to its edges along the road, plus a margin.
float boxReach(const GameObject& box) {
    const auto* trigger = box.getComponent<BoxCollider>();
    return (trigger ? trigger->size.z / 2 : 1.0f) + kBoxMargin;
}

// Game seconds a bus moving at `speed` (m/s) takes to cover `metres`, gaining
// speed gently up to what town traffic allows.
float secondsToCover(float metres, float speed) {
    constexpr float kGain = 0.6f, kTop = 10;  // m/s^2, m/s
    const float v = std::min(speed, kTop);
    const float rampMetres = (kTop * kTop - v * v) / (2 * kGain);
    if (metres <= rampMetres) return (std::sqrt(v * v + 2 * kGain * metres) - v) / kGain;
    return (kTop - v) / kGain + (metres - rampMetres) / kTop;
}

}  // namespace

void LightLook::prepare(Scene& scene, const BusShape& shape, float since) {
    shape_ = shape;
    since_ = since;
    for (Component* c : scene.components())
        if (auto* group = dynamic_cast<TrafficLightController*>(c); group && !group->kirmizibox.empty()) {
            for (const Ref<GameObject>& box : group->kirmizibox) redBoxes_.push_back({group, box, groups_.size()});
            groups_.push_back(group);
        }
    lights_.assign(groups_.size(), std::nullopt);
}

void LightLook::watch(float now) {
    for (size_t slot = 0; slot < groups_.size(); ++slot) {
        const TrafficLightController* group = groups_[slot].get();
        if (!group) continue;
        const Phase phase = group->kirmizi ? Phase::red : group->sari ? Phase::yellow : Phase::green;
        std::optional<Watch>& watched = lights_[slot];
        if (!watched) {
            watched = Watch{phase, phase, since_};
            continue;
        }
        Watch& w = *watched;
        if (w.phase == phase) continue;
        if (w.phase != Phase::yellow) w.lastSolid = w.phase;
        w.phase = phase;
        w.since = now;
    }
}

// Game seconds until the group's boxes go live (0 when they are).
float LightLook::secondsUntilRed(const TrafficLightController& group, size_t slot, float now) const {
    using L = TrafficLightController;
    if (!lights_[slot] || group.kirmizi) return 0;
    const Watch& w = *lights_[slot];
    const float inPhase = now - w.since;
    if (w.phase == Phase::green) return L::kGreenSeconds + L::kYellowSeconds - inPhase;
    if (w.lastSolid == Phase::green) return L::kYellowSeconds - inPhase;
    return L::kYellowSeconds + L::kGreenSeconds + L::kYellowSeconds - inPhase;  // yellow on the way to green
}

float LightLook::limit(const PathFollower& path, const std::vector<PathSample>& ahead, Vec3 bus, float speed, float now,
                       float trafficHoldNose) const {
    if (reckless_) return kNoLimit;
    float limit = kNoLimit;
    for (const RedBox& red : redBoxes_) {
        const GameObject* box = red.box.get();
        const TrafficLightController* group = red.group.get();
        if (!box || !group || groundDistance(box->position(), bus) > kLookAhead) continue;
        const float along = alongPath(path, ahead, box->position(), kBoxOnPath);
        if (along < 0) continue;
        const float reach = boxReach(*box);
        // Metres from the nose to the stop line, and room beyond it a hard stop may use.
        const float gap = along - reach + kBoxMargin - kStopLineGap - path.progress() - shape_.noseAhead;
        const float room = kStopLineGap - kBoxMargin;
        // Held by traffic, the bus waits short of a box rather than on it, where
        // it would be caught when the box goes live: until its nose is in the box.
        const bool heldOnBox =
            trafficHoldNose > along - reach && trafficHoldNose - 2 * shape_.halfLength < along + reach;
        if (heldOnBox && path.progress() + shape_.noseAhead < along - reach) {
            const float shortOf = along - reach - path.progress() - shape_.noseAhead;
            limit = std::min(limit, stoppingSpeed(shortOf, kLightBrake));
        }
        if (gap < -room) continue;  // the nose is at the box: too late to stop short of it
        if (!box->activeSelf()) {
            // Through before it goes live, gaining speed gently, with a second to spare.
            const float clearMetres = along - path.progress() + shape_.tailBehind + reach;
            if (secondsToCover(clearMetres, speed) < secondsUntilRed(*group, red.slot, now) - kLightSpare) continue;
            // Too late to stop short of the box even on a hard brake: go on through it.
            if (gap + room < stoppingDistance(speed, kFirmBrake)) continue;
        }
        limit = std::min(limit, stoppingSpeed(gap, kLightBrake));
    }
    return limit;
}

}  // namespace cb
