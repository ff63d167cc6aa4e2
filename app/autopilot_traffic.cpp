#include "app/autopilot_traffic.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/core/number_text.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "traffic/algilama.h"
#include "traffic/rota_olusturucu.h"
#include "world/road_graph.h"

namespace cb {

namespace {

constexpr float kPatience = 25;            // game seconds held by standing traffic before going on
constexpr float kIgnoreStanding = 8;       // game seconds standing traffic is passed once patience has run out
constexpr float kCrossingPatience = 15;    // game seconds waiting for a gap in crossing traffic before taking a short one
constexpr float kCrossingCreep = 2;        // metres the bus may creep while a crossing holds it, still the same wait
constexpr float kYieldAfter = 4;           // game seconds held by a car that waits for the bus before backing off
constexpr int kYieldsPerLeg = 3;           // ...after which the bus waits on as for any standing car
constexpr float kPushOn = 10;              // game seconds no traffic holds the bus once it pushes through all of it
constexpr float kLook = 34;                // metres of our path checked beyond the nose
constexpr float kCarRadius = 60;           // metres from the bus to the farthest car looked at: the look ahead and a
                                           // crossing car's few seconds of way
constexpr float kTrafficBrake = 2;         // m/s^2: cars come into the look late, so a little firmer than for lights
constexpr float kStandingClearance = 2.6f; // metres from our lane's centre to a standing car's body
constexpr float kMovingClearance = 3.0f;   // the same for a moving car's predicted body
constexpr float kOncomingClearance = 2.3f; // the same for an oncoming car, whose own lane is beside ours: no wider
static_assert(kOncomingClearance <= kMovingClearance);
constexpr float kMeetGap = 2.5f;           // metres between the bus's nose and where a car meets our path, before the
                                           // margins: about half a car
constexpr float kFollowingMargin = 3;      // metres kept behind a car in our lane, beyond kMeetGap
constexpr float kCrossingMargin = 7;       // metres kept from a crossing car's lane: beyond its 5 m sensor
constexpr float kFacingMargin = 6;         // metres kept from the nose of a car facing the bus: beyond its sensor
constexpr float kSameWay = 0.7f;           // cosine of about 45 degrees: a car heading within it goes our way (or,
                                           // negated, against it)
constexpr float kContactGap = 0.8f;        // metres: a crashed car this near the bus's body is not driven past
constexpr float kContactFromTail = 1.5f;   // metres ahead of the tail from which a crashed car can still be hit again
constexpr float kStandingFromNose = 2;     // metres behind the nose: a standing car further back is beside the bus
constexpr float kCarHalfLength = 2.3f;     // metres: a traffic car's body either side of its centre, along it
constexpr float kCarHalfWidth = 0.9f;      // metres, across it
constexpr float kStillSeconds = 0.6f;      // longer than one physics step without a move: a car stands
constexpr float kMoved = 0.1f;             // metres a car must move to count as moving
constexpr float kOutOfSight = 0.5f;        // game seconds without a look after which a car is watched afresh
constexpr float kVelocitySmoothing = 0.3f; // share of a new look in a car's smoothed velocity
constexpr float kMovingSpeed = 1;          // m/s: a car slower than this is taken to head where it points
constexpr float kMinCreepSpeed = 2;        // m/s taken for a car that creeps stop and go in a queue
constexpr float kPredictStep = 0.5f;       // game seconds between the predicted places of a moving car
constexpr int kPredictSteps = 6;           // ...how many of them are checked
constexpr int kShortGapSteps = 2;          // ...and after a long wait at a busy crossing
constexpr float kPredictFromNose = 2;      // metres behind the nose from which a moving car's way is checked
constexpr float kBehind = 8;               // metres: half the length of the stretch behind the tail kept clear for
                                           // backing off
constexpr float kBehindMargin = 1;         // metres beside the bus and to a car in that stretch
constexpr float kBoundsSlack = 0.01f;      // metres of rounding allowed for in the quick reject by bounds
constexpr float kWayRounding = 0.05f;      // metres of rounding allowed for in a car's way summed step by step
constexpr size_t kRunLength = 4;           // samples of the path ahead under one set of bounds

// A car's clearance from our lane, with its square as the per-sample test needs it.
struct Clearance {
    explicit Clearance(float m) : metres(m), squareBelow(cb::squareBelow(m)) {}
    float metres;
    float squareBelow;
};

const Clearance kStanding(kStandingClearance), kMoving(kMovingClearance), kOncoming(kOncomingClearance);

// Whether a point is nearer than `clearance` (ground plane) to a car's body, taken
// as the segment through its length along `axis` (from groundAxis): a car standing
// across a lane reaches into it.
bool nearCar(Vec3 point, Vec3 carPos, Vec3 axis, const Clearance& clearance) {
    const float t = std::clamp(glm::dot(Vec3(point.x - carPos.x, 0, point.z - carPos.z), axis), -kCarHalfLength,
                               kCarHalfLength);
    const Vec3 nearest = carPos + axis * t;
    const float dx = point.x - nearest.x, dz = point.z - nearest.z;
    return dx * dx + dz * dz < clearance.squareBelow;
}

// Where a car will be every `stepMetres` from where it is, and which way it will
// face, one step at a time: it keeps to its lane, as a driver sees it would, so
// its way bends with the road. Each step lies within `stepMetres` (ground plane)
// of the one before.
class CarWay {
public:
    CarWay(const AracHareket& car, float stepMetres)
        : route_(car.rotaScp.get()), step_(stepMetres), at_(car.gameObject().position()),
          facing_(car.gameObject().forward()) {
        count_ = route_ ? route_->rotaObjeleri.size() : 0;
        next_ = car.hedefNumarasi >= 0 && size_t(car.hedefNumarasi) < count_ ? size_t(car.hedefNumarasi) : 0;
    }
    Vec3 at() const { return at_; }
    Vec3 facing() const { return facing_; }
    // On to the next place; false when the car's path gives none.
    bool advance() {
        if (count_ == 0) return false;
        float left = step_;
        for (size_t hops = 0; left > 0 && hops < count_; ++hops) {
            const GameObject* waypoint = route_->rotaObjeleri[next_].get();
            if (!waypoint) return false;
            const Vec3 w = waypoint->position();
            const Vec3 d = w - at_;
            const float dist = glm::length(Vec3(d.x, 0, d.z));
            if (dist > 1e-3f) facing_ = Vec3(d.x, 0, d.z) / dist;
            if (dist > left) {
                at_ += facing_ * left;
                break;
            }
            at_ = w;
            left -= dist;
            next_ = (next_ + 1) % count_;
        }
        return true;
    }

private:
    const RotaOlusturucu* route_;
    float step_;
    Vec3 at_, facing_;
    size_t count_ = 0, next_ = 0;
};

// A traffic car's outline, from its solid body.
Footprint carFootprint(const AracHareket& car) {
    const GameObject& g = car.gameObject();
    for (const BoxCollider* box : g.getComponents<BoxCollider>())
        if (!box->isTrigger) return footprintOf(g, box->size.z / 2, box->size.x / 2);
    return footprintOf(g, kCarHalfLength, kCarHalfWidth);
}

// What a standing car's sensor sees: the collider, or null.
const Collider* sensorHit(const AracHareket& car) {
    for (const GameObject* child : car.gameObject().children())
        if (const auto* sensor = child->getComponent<Algilama>()) return sensor->isikat.collider.get();
    return nullptr;
}

// The car at the head of the queue a standing car waits in (the car itself when
// it waits for something else than a car), with the queue's length; null when
// the cars wait for each other in a ring.
const AracHareket* queueHead(const AracHareket& first, size_t& length) {
    std::vector<const AracHareket*> queue{&first};
    while (true) {
        const Collider* seen = sensorHit(*queue.back());
        const AracHareket* next = seen && seen->gameObject().compareTag("Arac")
                                      ? seen->gameObject().getComponent<AracHareket>()
                                      : nullptr;
        length = queue.size();
        if (!next) return queue.back();
        if (std::find(queue.begin(), queue.end(), next) != queue.end()) return nullptr;
        queue.push_back(next);
    }
}

bool waitsForTheBus(const AracHareket& car) {
    const Collider* seen = sensorHit(car);
    return seen && (seen->gameObject().compareTag("Player") || seen->gameObject().compareTag("PlayerArka"));
}

// What a standing car waits for, following its queue: the words for the log
// line about pushing on.
std::string whatHolds(const AracHareket& car) {
    size_t length = 0;
    const AracHareket* head = queueHead(car, length);
    auto at = [](const AracHareket& c) {
        const Vec3 p = c.gameObject().position();
        return " at x " + numberText(std::round(p.x)) + ", z " + numberText(std::round(p.z));
    };
    if (!head) return "cars waiting for each other in a ring" + at(car);
    const Collider* seen = sensorHit(*head);
    const std::string what = !seen                                    ? "nothing"
                             : waitsForTheBus(*head)                  ? "the bus"
                             : seen->gameObject().compareTag("Kirmizi") ? "a red light"
                                                                        : "\"" + seen->gameObject().name() + "\"";
    return (length > 1 ? "a queue of " + std::to_string(length) + " cars whose first" : "a car") + " waits for " +
           what + at(*head);
}

// A car stands when it has not moved for a moment: its flags alone do not say
// so (a car whose sensor flickers between stop and go keeps its place).
bool standing(const AracHareket& car, float movedAt, float now) {
    return car.kazali || !car.gidebilir || now - movedAt > kStillSeconds;
}

}  // namespace

void TrafficLook::prepare(Scene& scene, const BusShape& shape) {
    shape_ = shape;
    for (Component* c : scene.components())
        if (auto* car = dynamic_cast<AracHareket*>(c)) cars_.push_back(car);
    watch_.assign(cars_.size(), std::nullopt);
}

// Where a car is going is what it does, not where it points: a car turning
// round slides sideways across the road while its nose lags behind.
TrafficLook::CarWatch& TrafficLook::observe(const AracHareket& car, size_t slot, float now) {
    const Vec3 p = car.gameObject().position();
    std::optional<CarWatch>& watched = watch_[slot];
    if (!watched) watched = CarWatch{p, now, p, now, Vec3(0)};
    CarWatch& w = *watched;
    if (now - w.lastLook > kOutOfSight) w = {p, now, p, now, Vec3(0)};  // out of sight for a while: start over
    if (const float dt = now - w.lastLook; dt > 0) {
        w.velocity = glm::mix(w.velocity, Vec3(p.x - w.lastAt.x, 0, p.z - w.lastAt.z) / dt, kVelocitySmoothing);
        w.lastAt = p;
        w.lastLook = now;
    }
    if (groundDistance(p, w.seenAt) > kMoved) {
        w.seenAt = p;
        w.movedAt = now;
    }
    return w;
}

float TrafficLook::limit(const PathFollower& path, const std::vector<PathSample>& ahead, const GameObject& busBody,
                         float now) {
    holdNose_ = kNoLimit;
    blockedBy_ = nullptr;
    if (reckless_ || forceUntil_ > now) return kNoLimit;
    const Vec3 busPos = busBody.position(), busForward = busBody.forward();
    float limit = kNoLimit;
    bool blockedByStanding = false;
    bool heldByMoving = false;
    // Stop short of where a car meets our path: close behind a car in our lane,
    // further back from a crossing one, whose sensor would otherwise see the bus
    // and hold it there for ever.
    auto brakeFor = [&](float along, Vec3 carForward) {
        const float heading = glm::dot(carForward, path.directionAt(along));
        const float margin = heading < -kSameWay ? kFacingMargin : heading < kSameWay ? kCrossingMargin : kFollowingMargin;
        const float noseStop = along - kMeetGap - margin;
        holdNose_ = std::min(holdNose_, noseStop);
        limit = std::min(limit, stoppingSpeed(noseStop - path.progress() - shape_.noseAhead, kTrafficBrake));
    };
    const float lookEnd = path.progress() + shape_.noseAhead + kLook;
    // Most cars near the bus are nowhere near the stretch looked along: the
    // bounds of its samples turn them away before the sample by sample test.
    // A car near it is tested run by run of samples, each run turned away by its own bounds.
    // The samples ahead come in order along the path: the looked stretch is a prefix.
    GroundBounds looked;
    size_t lookedCount = 0;
    runs_.clear();
    for (const PathSample& sample : ahead) {
        if (sample.along >= lookEnd) break;
        if (lookedCount++ % kRunLength == 0) runs_.emplace_back();
        runs_.back().add(sample.point);
    }
    for (const GroundBounds& run : runs_) looked.add(run);
    // Squared: the slack is far wider than the rounding of the squares.
    auto outOfReach = [](const GroundBounds& bounds, Vec3 p, float reach) {
        const float within = reach + kBoundsSlack;
        return bounds.squaredDistanceTo(p) > within * within;
    };
    // First point of our path ahead, from `from` metres along, within `clearance`
    // of the car's body, or -1.
    auto onPath = [&](Vec3 carPos, Vec3 carForward, float from, const Clearance& clearance) {
        const float reach = clearance.metres + kCarHalfLength;
        if (outOfReach(looked, carPos, reach)) return -1.0f;
        std::optional<Vec3> axis;  // only once a run is near enough
        for (size_t run = 0; run < runs_.size(); ++run) {
            const size_t end = std::min(lookedCount, (run + 1) * kRunLength);
            if (ahead[end - 1].along < from || outOfReach(runs_[run], carPos, reach)) continue;
            if (!axis) axis = groundAxis(carForward);
            for (size_t i = run * kRunLength; i < end; ++i)
                if (ahead[i].along >= from && nearCar(ahead[i].point, carPos, *axis, clearance)) return ahead[i].along;
        }
        return -1.0f;
    };
    // Whether some run's bounds lie within `reach` metres of a point: the first
    // one near enough answers, the rest need not be measured.
    auto runWithin = [&](Vec3 p, float reach) {
        for (const GroundBounds& run : runs_)
            if (std::sqrt(run.squaredDistanceTo(p)) <= reach) return true;
        return false;
    };
    const Footprint bus = footprintOf(busBody, shape_.halfLength, shape_.halfWidth);
    // A car alongside our path ahead, heading against it: traffic in a lane beside ours.
    // Few cars come near enough to ask, so the whole path's bounds wait until one does.
    std::optional<GroundBounds> sampled;
    auto oncomingBeside = [&](Vec3 carPos, Vec3 heading) {
        if (!sampled) {
            sampled.emplace();
            for (const PathSample& sample : ahead) sampled->add(sample.point);
        }
        if (outOfReach(*sampled, carPos, 2 * kLaneWidth)) return false;
        const float along = alongPath(path, ahead, carPos, 2 * kLaneWidth);
        return along >= 0 && glm::dot(heading, path.directionAt(along)) < -kSameWay;
    };
    for (size_t slot = 0; slot < cars_.size(); ++slot) {
        AracHareket* car = cars_[slot].get();
        if (!car || !car->isActiveAndEnabled()) continue;
        GameObject& g = car->gameObject();
        const Vec3 p = g.position();
        if (groundDistance(p, busPos) > kCarRadius) continue;
        const CarWatch& w = observe(*car, slot, now);
        const float inFront = glm::dot(p - busPos, busForward);  // metres ahead of the bus's centre
        // A crashed car touching the bus's side: driving on would hit it again.
        if (car->kazali && inFront > kContactFromTail - shape_.halfLength &&
            footprintGap(bus, carFootprint(*car)) < kContactGap) {
            limit = 0;
            continue;
        }
        if (standing(*car, w.movedAt, now)) {
            // A crashed car is gone within seconds: wait for it rather than push.
            const bool waitable = car->kazali;
            if (inFront < shape_.halfLength - kStandingFromNose || (!waitable && ignoreStandingUntil_ > now)) continue;
            if (const float s = onPath(p, g.forward(), path.progress(), kStanding); s >= 0) {
                brakeFor(s, g.forward());
                if (!waitable && !blockedBy_) blockedBy_ = car;
                blockedByStanding = blockedByStanding || !waitable;
            }
            continue;
        }
        if (inFront < -shape_.halfLength && glm::dot(g.forward(), busForward) > kSameWay) continue;  // following us
        const float speed = glm::length(w.velocity);
        const Vec3 heading = speed > kMovingSpeed ? w.velocity / speed : g.forward();
        // A car that creeps stop and go in a queue is not about to cross at full speed.
        const float stepMetres = std::clamp(speed, kMinCreepSpeed, car->aracHizi) * kPredictStep;
        // After a long wait at a busy crossing the bus takes a shorter gap: a car
        // that far off stops for it by its own sensor once the bus is across its way.
        const int steps = now - crossingSince_ > kCrossingPatience && crossingSince_ >= 0 ? kShortGapSteps : kPredictSteps;
        // Its predicted places lie along its lane, no farther from it than the way driven.
        const float wayReach = kMovingClearance + kCarHalfLength;
        if (outOfReach(looked, p, wayReach + float(steps) * stepMetres)) continue;
        // The same, run by run: a bend's bounds hold much road the look never goes along.
        if (!runWithin(p, wayReach + float(steps) * stepMetres + kWayRounding + kBoundsSlack)) continue;
        std::optional<bool> oncoming;  // asked only once a place comes near our path
        CarWay way(*car, stepMetres);
        for (int step = 0; step <= steps; ++step) {
            if (step > 0 && !way.advance()) break;
            const Vec3 future = way.at();
            // The places still to come lie within their steps of this one: once this
            // one is farther off, none of them can come near the stretch looked along.
            if (outOfReach(looked, future, wayReach + float(steps - step) * stepMetres + kWayRounding)) break;
            // Nothing within the wider clearance is nothing within the narrower one:
            // whether the car is oncoming matters only once a place is that near.
            const float from = path.progress() + shape_.noseAhead - kPredictFromNose;
            float s = onPath(future, way.facing(), from, kMoving);
            if (s < 0) continue;
            if (!oncoming) oncoming = oncomingBeside(p, heading);
            if (*oncoming) s = onPath(future, way.facing(), from, kOncoming);
            if (s >= 0) {
                brakeFor(s, way.facing());
                heldByMoving = true;
                break;
            }
        }
    }
    if (!heldByMoving || path.progress() > crossingAt_ + kCrossingCreep) crossingSince_ = -1;
    if (heldByMoving && crossingSince_ < 0) {
        crossingSince_ = now;
        crossingAt_ = path.progress();
    }
    // Traffic that never moves (a jam that waits for the bus, a car facing us in
    // our lane) would hold the bus for ever: after a while the bus goes on, as an
    // impatient driver would.
    if (!blockedByStanding) blockedSince_ = -1;
    else if (blockedSince_ < 0) blockedSince_ = now;
    else if (now - blockedSince_ > kPatience) {
        const AracHareket* car = blockedBy_.get();
        note_("going on past traffic that has stood in the way for " + numberText(kPatience) + " s" +
              (car ? ": " + whatHolds(*car) : ""));
        ignoreStandingUntil_ = now + kIgnoreStanding;
        blockedSince_ = -1;
    }
    return limit;
}

bool TrafficLook::heldByCarWaitingForUs(const GameObject& bus, float now) const {
    const AracHareket* car = blockedBy_.get();
    if (!car || blockedSince_ < 0 || now - blockedSince_ < kYieldAfter || yields_ >= kYieldsPerLeg) return false;
    size_t length = 0;
    const AracHareket* head = queueHead(*car, length);
    if (!head || !waitsForTheBus(*head)) return false;
    const Footprint behind{bus.position() - bus.forward() * (shape_.halfLength + kBehind), bus.forward(), kBehind,
                           shape_.halfWidth + kBehindMargin};
    for (const Ref<AracHareket>& ref : cars_)
        if (const AracHareket* other = ref.get(); other && other->isActiveAndEnabled() &&
                                                  footprintGap(behind, carFootprint(*other)) < kBehindMargin)
            return false;
    return true;
}

void TrafficLook::backedOff() {
    ++yields_;
    blockedSince_ = -1;
}

void TrafficLook::pushOn(float now) { forceUntil_ = now + kPushOn; }

std::string TrafficLook::whatHoldsTheBus() const {
    const AracHareket* car = blockedBy_.get();
    return car ? whatHolds(*car) : crossingSince_ >= 0 ? "moving cars keep crossing its way" : "no car holds it";
}

}  // namespace cb
