// The autopilot's look at the traffic: which cars stand and which move (from how
// they move, not from their flags), where a moving car will be in the next few
// seconds along its own lane, and the speed that keeps the bus out of their way;
// patience with traffic that never clears, and backing off for a car that waits
// for the bus as the bus waits for it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autopilot_geometry.h"
#include "platform/core/game_object.h"
#include "traffic/arac_hareket.h"

namespace cb {

class Scene;

class TrafficLook {
public:
    // Gets the lines about the driving (why the bus went on past traffic).
    using Note = std::function<void(const std::string&)>;

    // A reckless look sees no traffic.
    TrafficLook(bool reckless, Note note) : reckless_(reckless), note_(std::move(note)) {}

    // The scene's whole car pool, on the road or not, for a bus of `shape`.
    void prepare(Scene& scene, const BusShape& shape);
    // The highest speed (m/s) for the bus `bus` on `path` (`ahead` as sampled this
    // frame) at `now` (game seconds): it stops for cars standing on our lane ahead,
    // and for moving cars whose next few seconds cross the stretch of road the bus
    // is about to drive over (junctions, merges). A car beside or behind the bus
    // waits for it by itself and is left alone.
    float limit(const PathFollower& path, const std::vector<PathSample>& ahead, const GameObject& bus, float now);
    // Metres along the leg where traffic made the bus's nose stop at the last look
    // (kNoLimit: nowhere).
    float holdNose() const { return holdNose_; }
    // A standing car in the way (or the queue it stands in) whose sensor sees the
    // bus waits for the bus, as the bus waits for it; backing off a little breaks
    // that, when nothing is close behind.
    bool heldByCarWaitingForUs(const GameObject& bus, float now) const;
    // The bus backed off for such a car.
    void backedOff();
    // A new leg: the bus may back off again.
    void newLeg() { yields_ = 0; }
    // No push through all traffic is on at `now` (game seconds)...
    bool pushDone(float now) const { return forceUntil_ < now; }
    // ...and one starts: for a while no traffic holds the bus.
    void pushOn(float now);
    // What holds the bus, for the lines about the driving.
    std::string whatHoldsTheBus() const;

private:
    struct CarWatch {
        Vec3 seenAt;    // where the car was when it last moved
        float movedAt;  // game seconds
        Vec3 lastAt;    // where it was at the last look
        float lastLook;
        Vec3 velocity;  // m/s, smoothed: cars move in whole physics steps
    };

    CarWatch& observe(const AracHareket& car, size_t slot, float now);

    bool reckless_;
    Note note_;
    BusShape shape_;
    RefList<AracHareket> cars_;  // the whole car pool, on the road or not
    std::vector<std::optional<CarWatch>> watch_;  // by the car's place in cars_
    std::vector<GroundBounds> runs_;  // bounds of the runs of samples looked along, this look
    float holdNose_ = kNoLimit;
    float blockedSince_ = -1;        // game time since standing traffic holds the bus
    Ref<AracHareket> blockedBy_;     // the first standing car that holds it this step
    float crossingSince_ = -1;       // game time since moving traffic's way ahead holds the bus
    float crossingAt_ = 0;           // metres along the leg where that began
    float ignoreStandingUntil_ = -1;
    float forceUntil_ = -1;          // game time until which no traffic holds the bus
    int yields_ = 0;                 // times this leg the bus backed off for a car waiting for it
};

}  // namespace cb
