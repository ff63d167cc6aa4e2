// The autopilot's trip: bootstrap -> main menu (bus and route chosen through the
// menu's own lists, weather and time through its toggles) -> loading -> driving
// every leg of the route on the city's lane paths, stopping inside each stop
// trigger for boarding and alighting -> finish-trip button -> back to the menu.
//
// Depends on the route data, the city's road graph (the one the scene is built
// from), and the components it watches like a player watches the screen: the
// live bus, traffic lights, traffic cars and passengers.
#include "app/autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
#include <unistd.h>

#include "app/autopilot_path.h"
#include "app/options.h"
#include "bus/bus_models.h"
#include "bus/simple_car_controller.h"
#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "profile/profile.h"
#include "profile/profile_keys.h"
#include "traffic/algilama.h"
#include "traffic/arac_hareket.h"
#include "traffic/rota_olusturucu.h"
#include "trip/bitis.h"
#include "trip/oyun_kurulum.h"
#include "trip/route_data.h"
#include "trip/traffic_light_controller.h"
#include "trip/yolcu_binme.h"
#include "world/city_layout.h"
#include "world/scenes.h"

namespace cb {

namespace {

using namespace profile;

constexpr float kTripTimeout = 3600;       // game seconds before giving up
constexpr float kStuckTimeout = 90;        // game seconds without progress
constexpr float kReverseAfter = 12;        // game seconds stuck off the lane before backing away
constexpr float kForceAfter = 45;          // game seconds without progress before pushing through all traffic
constexpr float kBoardingTimeout = 16;     // a walking passenger is removed after 15 s
constexpr float kMinDoorTime = 2.5f;       // alighting is scheduled 1 s after the stop is armed
constexpr float kPatience = 25;            // game seconds held by standing traffic before going on
constexpr float kCrossingPatience = 15;    // game seconds waiting for a gap in crossing traffic before taking a short one
constexpr float kYieldAfter = 4;           // game seconds held by a car that waits for the bus before backing off
constexpr int kYieldsPerLeg = 3;          // ...after which the bus waits on as for any standing car
constexpr float kStandingClearance = 2.6f; // metres from our lane's centre to a standing car's body
constexpr float kMovingClearance = 3.0f;   // the same for a moving car's predicted body
constexpr float kOncomingClearance = 2.3f; // the same for an oncoming car, whose own lane is beside ours
constexpr float kStopLineGap = 2.5f;       // metres from the bus's nose to a red-light box's near edge when stopped
constexpr float kBoxMargin = 1;            // metres kept clear of a red-light box's edges
constexpr float kFirmBrake = 3.5f;         // m/s^2: harder than this and the bus goes on through a changing light
constexpr float kCrossingMargin = 7;       // metres kept from a crossing car's lane: beyond its 5 m sensor
constexpr float kFacingMargin = 6;         // metres kept from the nose of a car facing the bus: beyond its sensor
constexpr float kMaxBendShift = 0.7f;      // metres the bus keeps inside a right-hand bend at most
constexpr float kNoLimit = 1e9f;           // m/s or metres: nothing holds the bus
constexpr float kLookAhead = 90;           // metres of the leg looked along for lights and cars
constexpr float kContactGap = 0.8f;        // metres: a crashed car this near the bus's body is not driven past
constexpr float kSampleStep = 2;           // metres between the samples of the leg ahead
constexpr float kFineStep = 0.25f;         // metres: a stop line must not jump as the bus creeps up to it
constexpr float kBoxOnPath = 5;            // metres: a red-light box this near the leg ahead is on it
constexpr float kLightSpare = 1;           // game seconds to spare when going on through before a box goes live
constexpr float kLightBrake = 1.5f;        // m/s^2: a planned, comfortable stop at a light, well short of kFirmBrake
constexpr float kTrafficBrake = 2;         // m/s^2: cars come into the look late, so a little firmer than for lights
constexpr float kCarRadius = 60;           // metres from the bus to the farthest car looked at: the look ahead and a
                                           // crossing car's few seconds of way
constexpr float kMeetGap = 2.5f;           // metres between the bus's nose and where a car meets our path, before the
                                           // margins: about half a car
constexpr float kFollowingMargin = 3;      // metres kept behind a car in our lane, beyond kMeetGap
constexpr float kSameWay = 0.7f;           // cosine of about 45 degrees: a car heading within it goes our way (or,
                                           // negated, against it)
constexpr float kCarHalfLength = 2.3f;     // metres: a traffic car's body either side of its centre, along it
constexpr float kCarHalfWidth = 0.9f;      // metres, across it
constexpr float kContactFromTail = 1.5f;   // metres ahead of the tail from which a crashed car can still be hit again
constexpr float kStandingFromNose = 2;     // metres behind the nose: a standing car further back is beside the bus
constexpr float kMovingSpeed = 1;          // m/s: a car slower than this is taken to head where it points
constexpr float kMinCreepSpeed = 2;        // m/s taken for a car that creeps stop and go in a queue
constexpr float kPredictStep = 0.5f;       // game seconds between the predicted places of a moving car
constexpr int kPredictSteps = 6;           // ...how many of them are checked
constexpr int kShortGapSteps = 2;          // ...and after a long wait at a busy crossing
constexpr float kPredictFromNose = 2;      // metres behind the nose from which a moving car's way is checked
constexpr float kCrossingCreep = 2;        // metres the bus may creep while a crossing holds it, still the same wait
constexpr float kIgnoreStanding = 8;       // game seconds standing traffic is passed once patience has run out
constexpr float kPushOn = 10;              // game seconds no traffic holds the bus after no progress for kForceAfter
constexpr float kOutOfSight = 0.5f;        // game seconds without a look after which a car is watched afresh
constexpr float kVelocitySmoothing = 0.3f; // share of a new look in a car's smoothed velocity
constexpr float kMoved = 0.1f;             // metres a car must move to count as moving
constexpr float kStoppedSpeed = 0.2f;      // m/s: slower than this the bus is at rest (and a target this low a stop)
constexpr float kStandingSpeed = 0.3f;     // m/s: slower than this the bus stands in traffic
constexpr float kOverspeed = 1;            // m/s over the target before braking
constexpr float kUnderspeed = 0.3f;        // m/s under the target before pressing the gas
constexpr float kLastStopDoors = 6;        // game seconds the doors stay open at the last stop while people are aboard
constexpr float kBoardingReach = 12;       // metres from a stop marker within which a passenger is still on the way
constexpr float kArrival = 1;              // metres from the stop at which the bus's middle has arrived
constexpr float kBackOff = 4;              // metres backed for a car that waits for the bus: out of its sensor's reach
constexpr float kBackAway = 8;             // metres backed away from something solid beside the lane
constexpr float kOffLane = 4;              // metres off the lane at which the bus is taken to be pushed off it
constexpr float kProgressStep = 1;         // metres along the leg that count as progress
constexpr int kSignalOff = 30;             // metres into a leg at which the indicator goes off
constexpr float kFinishButtonWait = 20;    // game seconds at the finish marker before giving up on its button
constexpr float kBehind = 8;               // metres: half the length of the stretch behind the tail kept clear for
                                           // backing off
constexpr float kBehindMargin = 1;         // metres beside the bus and to a car in that stretch
constexpr float kRouteSetUp = 0.5f;        // game seconds: the route set-up runs as a delayed call
constexpr int kMenuSettleFrames = 3;       // frames for the menu's on-start before it is used
constexpr int kMenuReturnFrames = 600;     // frames (10 s) allowed to get back to the main menu
constexpr int kReportFrames = 60;          // frames (a game second) between observer calls and progress redraws

bool bound(const std::vector<UiAction>& actions, std::string_view op) {
    for (const UiAction& a : actions)
        if (a.operation == op && a.target) return true;
    return false;
}

// The active button a player would press for an operation.
Button* buttonFor(Scene& scene, std::string_view op) {
    for (Button* b : scene.findAll<Button>())
        if (bound(b->onClick, op) || bound(b->onPress, op)) return b;
    return nullptr;
}

ListBox* listFor(Scene& scene, std::string_view op) {
    for (Component* c : scene.components())
        if (auto* l = dynamic_cast<ListBox*>(c); l && bound(l->onValueChanged, op)) return l;
    return nullptr;
}

int routeIndexOf(int number) {
    const auto catalogue = routeCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].name == "h" + std::to_string(number)) return int(i);
    return -1;
}

// The main menu lists the routes in number order, not in catalogue order.
int menuRouteEntry(int number) {
    const std::string name = "h" + std::to_string(number);
    for (size_t i = 0; i < kRouteNames.size(); ++i)
        if (kRouteNames[i] == name) return int(i) + 1;
    return 0;
}

// A point of our path ahead, metres along it.
struct PathSample {
    float along;
    Vec3 point;
};

// Our path from the bus on, kLookAhead metres of it: sampled once a frame for every
// look along it (lights and each car near the bus).
void sampleAhead(const PathFollower& path, std::vector<PathSample>& ahead) {
    ahead.clear();
    for (float s = path.progress(); s < path.progress() + kLookAhead && s < path.length(); s += kSampleStep)
        ahead.push_back({s, path.pointAt(s)});
}

// Metres along the path to the point nearest `target`, or -1 when the path
// ahead does not pass within `within` metres of it.
float alongPath(const PathFollower& path, const std::vector<PathSample>& ahead, Vec3 target, float within) {
    float best = 1e9f, along = -1;
    for (const PathSample& sample : ahead)
        if (const float d = groundDistance(sample.point, target); d < best) best = d, along = sample.along;
    if (best > within) return -1;
    for (float s = std::max(0.0f, along - kSampleStep), coarse = along; s < coarse + kSampleStep; s += kFineStep)
        if (const float d = groundDistance(path.pointAt(s), target); d < best) best = d, along = s;
    return along;
}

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

// The trip's money counters as counts of events.
struct TripCounts {
    float carried = 0, red = 0, accidents = 0;
};

TripCounts countsOf(const OyunKurulum& trip) {
    constexpr float kFare = 20, kRedLightPenalty = 10, kAccidentPenalty = 25;  // cash units per event
    return {trip.TasinanYolcu / kFare, trip.Isikihlal / kRedLightPenalty, trip.kaza / kAccidentPenalty};
}

// A body's forward axis on the ground, unit length.
Vec3 groundAxis(Vec3 forward) { return glm::normalize(Vec3(forward.x, 0, forward.z) + Vec3(0, 0, 1e-6f)); }

// Distance (metres, ground plane) from a point to a car's body, taken as the
// segment through its length along `axis` (from groundAxis): a car standing
// across a lane reaches into it.
float distanceToCar(Vec3 point, Vec3 carPos, Vec3 axis) {
    const float t = std::clamp(glm::dot(Vec3(point.x - carPos.x, 0, point.z - carPos.z), axis), -kCarHalfLength,
                               kCarHalfLength);
    return groundDistance(point, carPos + axis * t);
}

// A body's outline on the ground: a rectangle about its centre.
struct Footprint {
    Vec3 centre;
    Vec3 forward;  // unit, ground plane
    float halfLength = 0, halfWidth = 0;  // metres
};

Footprint footprintOf(const GameObject& g, float halfLength, float halfWidth) {
    return {g.position(), groundAxis(g.forward()), halfLength, halfWidth};
}

// Metres from a point to the rectangle (0 inside it).
float distanceToFootprint(Vec3 point, const Footprint& a) {
    const Vec3 d(point.x - a.centre.x, 0, point.z - a.centre.z);
    const Vec3 right(a.forward.z, 0, -a.forward.x);
    const float along = std::max(0.0f, std::fabs(glm::dot(d, a.forward)) - a.halfLength);
    const float across = std::max(0.0f, std::fabs(glm::dot(d, right)) - a.halfWidth);
    return std::sqrt(along * along + across * across);
}

// Metres between two rectangles that do not overlap: for convex outlines the
// nearest points include a corner of one of them (0 once a corner is inside).
float footprintGap(const Footprint& a, const Footprint& b) {
    float gap = 1e9f;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const Vec3 right(from->forward.z, 0, -from->forward.x);
        for (float l : {-1.0f, 1.0f})
            for (float w : {-1.0f, 1.0f}) {
                const Vec3 corner = from->centre + from->forward * (l * from->halfLength) + right * (w * from->halfWidth);
                gap = std::min(gap, distanceToFootprint(corner, *to));
            }
    }
    return gap;
}

// Where a car will be every `stepMetres` of the next `steps` steps, and which way
// it will face, starting where it is: it keeps to its lane, as a driver sees it
// would, so its way bends with the road.
std::vector<std::pair<Vec3, Vec3>> onItsWay(const AracHareket& car, float stepMetres, int steps) {
    const GameObject& g = car.gameObject();
    std::vector<std::pair<Vec3, Vec3>> way{{g.position(), g.forward()}};
    const RotaOlusturucu* route = car.rotaScp.get();
    if (!route || route->rotaObjeleri.empty()) return way;
    const size_t count = route->rotaObjeleri.size();
    size_t next = car.hedefNumarasi >= 0 && size_t(car.hedefNumarasi) < count ? size_t(car.hedefNumarasi) : 0;
    Vec3 at = g.position(), facing = g.forward();
    for (int i = 0; i < steps; ++i) {
        float left = stepMetres;
        for (size_t hops = 0; left > 0 && hops < count; ++hops) {
            const GameObject* waypoint = route->rotaObjeleri[next].get();
            if (!waypoint) return way;
            const Vec3 d = waypoint->position() - at;
            const float dist = glm::length(Vec3(d.x, 0, d.z));
            if (dist > 1e-3f) facing = Vec3(d.x, 0, d.z) / dist;
            if (dist > left) {
                at += facing * left;
                break;
            }
            at = waypoint->position();
            left -= dist;
            next = (next + 1) % count;
        }
        way.push_back({at, facing});
    }
    return way;
}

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

class Autopilot {
public:
    Autopilot(Engine& engine, const Options& options, std::ostream& out, const TripObserver& observer,
              const FrameDriver& driver)
        : engine_(engine), options_(options), out_(out), observer_(observer), driver_(driver),
          tty_(isatty(STDOUT_FILENO) != 0) {}

    int run();
    void letGo();
    const TripSummary& summary() const { return summary_; }

private:
    enum class Phase { boot, menu, loading, driving, finished };
    struct Leg {
        PathFollower path;
        const RouteStop* stop = nullptr;
        Vec3 marker;
    };

    bool frame();
    bool closeAdvert();
    std::optional<int> menuStep();
    void loadingStep();
    std::optional<int> drivingStep();
    void prepareLegs();
    void drive(SimpleCarController& bus, Leg& leg);
    void watchLights();
    float secondsUntilRed(const TrafficLightController& group) const;
    float limitForLights(const PathFollower& path, float speed) const;
    float limitForTraffic(const PathFollower& path, Vec3 busPos);
    struct CarWatch;
    CarWatch& observe(const AracHareket& car);
    bool standing(const AracHareket& car, const CarWatch& w) const;
    void pedals(float speed, float target, bool hold);
    void reverse(SimpleCarController& bus, const DriveCommand& cmd);
    void startReverse(float metres, bool fullLock);
    bool heldByCarWaitingForUs() const;
    void setAxis(float v) { engine_.input().setAxis("Horizontal", v); }
    bool atStopDone(SimpleCarController& bus, Leg& leg);
    void progress(SimpleCarController& bus, bool final);
    void note(const std::string& what);
    int fail(const std::string& why);
    int finish();

    Engine& engine_;
    const Options& options_;
    std::ostream& out_;
    const TripObserver& observer_;
    const FrameDriver& driver_;
    bool tty_;
    TripSummary summary_;
    float tripStart_ = 0;     // game seconds on the engine's clock when the trip began
    float drivingSince_ = 0;  // ...and when the driving scene was entered
    Phase phase_ = Phase::boot;
    int menuFrames_ = 0;
    bool menuDone_ = false;
    std::vector<PathSample> ahead_;  // the current leg ahead of the bus, this frame
    int routeIndex_ = -1;
    float busHalfLength_ = 0;  // metres from the bus's centre to either bumper
    float busHalfWidth_ = 0;   // metres
    // The bus follows its lane by its driven rear axle, so that its tail keeps to
    // the lane (where the sensors of the cars behind look for it); distances
    // along a leg are the rear axle's.
    float rearAxle_ = 0;       // metres from the bus's centre to the rear axle, + forward
    float noseAhead_ = 0;      // metres from the rear axle forward to the front bumper
    float tailBehind_ = 0;     // metres from the rear axle back to the rear bumper
    std::vector<Leg> legs_;
    RefList<AracHareket> cars_;      // the whole car pool, on the road or not
    struct CarWatch {
        Vec3 seenAt;    // where the car was when it last moved
        float movedAt;  // game seconds
        Vec3 lastAt;    // where it was at the last look
        float lastLook;
        Vec3 velocity;  // m/s, smoothed: cars move in whole physics steps
    };
    std::unordered_map<const AracHareket*, CarWatch> watch_;
    float trafficHoldNose_ = kNoLimit;  // metres along the leg where traffic makes the bus's nose stop
    struct RedBox {
        Ref<TrafficLightController> group;
        Ref<GameObject> box;
    };
    std::vector<RedBox> redBoxes_;  // every light group's red-light boxes
    enum class LightPhase { red, yellow, green };
    struct LightWatch {
        LightPhase phase;
        LightPhase lastSolid;  // the red or green before a yellow
        float since;           // game seconds when `phase` began
    };
    std::unordered_map<const TrafficLightController*, LightWatch> lights_;
    float blockedSince_ = -1;        // game time since standing traffic holds the bus
    Ref<AracHareket> blockedBy_;     // the first standing car that holds it this step
    float crossingSince_ = -1;       // game time since moving traffic's way ahead holds the bus
    float crossingAt_ = 0;           // metres along the leg where that began
    float ignoreStandingUntil_ = -1;
    float forceUntil_ = -1;          // game time until which no traffic holds the bus
    Vec3 reverseFrom_;               // where the bus began backing away from an obstacle
    float reverseMetres_ = 0;
    bool reverseLock_ = false;       // on full lock away from the lane, or straight back
    int yields_ = 0;                 // times this leg the bus backed off for a car waiting for it
    size_t leg_ = 0;
    enum class LegState { driving, reversing, stopping, doorsOpening, waiting, doorsClosing };
    LegState legState_ = LegState::driving;
    float stateSince_ = 0;
    float lastProgressTime_ = 0;
    float lastProgress_ = -1;
    bool gas_ = false, brake_ = false;
    int signalOffAt_ = -1;  // metres of the leg at which the indicator goes off
    float cashBefore_ = 0;
    std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
    std::string failure_;
};

bool Autopilot::frame() {
    if (driver_) return driver_(engine_);
    const auto start = std::chrono::steady_clock::now();
    const float seconds = engine_.config().frameSeconds;
    engine_.frame(seconds);
    if (!options_.fast) std::this_thread::sleep_until(start + std::chrono::duration<float>(seconds));
    return true;
}

// Release only acts on a held button, so whatever the trip held is let go.
void Autopilot::letGo() {
    if (Scene* scene = engine_.scene())
        for (const char* pedal : {"Gaz", "Fren"})
            if (Button* b = buttonFor(*scene, pedal)) b->release();
    gas_ = brake_ = false;
    setAxis(0);
}

// A player closes a full-screen advert once its countdown has run out.
bool Autopilot::closeAdvert() {
    AdsProvider* ads = engine_.ads();
    if (!ads) return false;
    const AdScreen screen = ads->screen();
    if (!screen.fullScreen) return false;
    if (screen.fullScreen->secondsLeft <= 0) ads->closeFullScreen();
    return true;
}

std::optional<int> Autopilot::menuStep() {
    Scene& scene = *engine_.scene();
    if (++menuFrames_ < kMenuSettleFrames || menuDone_) return std::nullopt;
    PrefsStore& prefs = engine_.prefs();
    if (!ownsBus(prefs, options_.bus)) {
        if (!options_.ownBus) {
            out_ << "citybus: the profile does not own bus " << options_.bus
                 << "; buy it in the garage or pass --own-bus\n";
            return 2;
        }
        const auto key = kBuses[size_t(options_.bus)].ownedCounter;
        prefs.setInt(key, prefs.getInt(key) + 1);
    }
    cashBefore_ = prefs.getFloat(kNakit);
    if (Button* play = buttonFor(scene, "Basla")) play->click();
    ListBox* buses = listFor(scene, "OtobusDropDown");
    ListBox* routes = listFor(scene, "HatDropDown");
    if (!buses || !routes) return fail("the main menu has no bus or route list");
    buses->select(options_.bus + 1);
    routes->select(menuRouteEntry(options_.route));
    if (options_.weather == "rain")
        if (Button* b = buttonFor(scene, "Hava")) b->click();
    if (options_.timeOfDay == "night")
        if (Button* b = buttonFor(scene, "Zaman")) b->click();
    Button* start = buttonFor(scene, "OyunuBaslat");
    if (!start) return fail("the main menu has no start button");
    start->click();
    menuDone_ = true;
    return std::nullopt;
}

void Autopilot::loadingStep() {
    if (closeAdvert()) return;
    if (Button* enter = buttonFor(*engine_.scene(), "OyunaGir")) enter->click();
}

void Autopilot::prepareLegs() {
    const RoadGraph& roads = cityLayout().roads;
    const RouteData& route = routeCatalogue()[size_t(routeIndex_)];
    const auto& placements = roads.routeStops(routeIndex_);
    const BusModel& model = busModel(options_.bus);
    busHalfLength_ = model.length / 2;
    busHalfWidth_ = model.width / 2;
    rearAxle_ = busHalfLength_ - model.frontOverhang - model.wheelbase;
    noseAhead_ = busHalfLength_ - rearAxle_;
    tailBehind_ = busHalfLength_ + rearAxle_;
    DriveLimits limits;
    limits.wheelbase = model.wheelbase;
    limits.maxSteerDegrees = model.maxSteeringAngle;
    for (Component* c : engine_.scene()->components()) {
        if (auto* car = dynamic_cast<AracHareket*>(c)) cars_.push_back(car);
        if (auto* group = dynamic_cast<TrafficLightController*>(c))
            for (const Ref<GameObject>& box : group->kirmizibox) redBoxes_.push_back({group, box});
    }
    Vec3 from = SimpleCarController::player->position();
    for (size_t i = 0; i < route.stops.size() && i < placements.size(); ++i) {
        const Vec3 to = placements[i].triggerCentre;
        std::vector<Vec3> points;
        for (const LanePoint& p : roads.lanePath(routeIndex_, from, to)) points.push_back(p.position);
        if (points.size() < 2) points = {from, to};
        points = shiftIntoRightBends(points, std::max(noseAhead_, tailBehind_), kMaxBendShift);
        legs_.push_back({PathFollower(std::move(points), limits), &route.stops[i], {route.stops[i].x, 0, route.stops[i].z}});
        from = to;
    }
}

// A player who watches a signal for a while knows its rhythm: the phase it
// shows and since when. Every group starts its cycle with the scene.
void Autopilot::watchLights() {
    const float now = engine_.clock().time;
    for (const RedBox& red : redBoxes_) {
        const TrafficLightController* group = red.group.get();
        if (!group) continue;
        const LightPhase phase = group->kirmizi ? LightPhase::red : group->sari ? LightPhase::yellow : LightPhase::green;
        auto [it, fresh] = lights_.try_emplace(group, LightWatch{phase, phase, drivingSince_});
        LightWatch& w = it->second;
        if (fresh || w.phase == phase) continue;
        if (w.phase != LightPhase::yellow) w.lastSolid = w.phase;
        w.phase = phase;
        w.since = now;
    }
}

// Game seconds until the group's boxes go live (0 when they are).
float Autopilot::secondsUntilRed(const TrafficLightController& group) const {
    using L = TrafficLightController;
    const auto it = lights_.find(&group);
    if (it == lights_.end() || group.kirmizi) return 0;
    const LightWatch& w = it->second;
    const float inPhase = engine_.clock().time - w.since;
    if (w.phase == LightPhase::green) return L::kGreenSeconds + L::kYellowSeconds - inPhase;
    if (w.lastSolid == LightPhase::green) return L::kYellowSeconds - inPhase;
    return L::kYellowSeconds + L::kGreenSeconds + L::kYellowSeconds - inPhase;  // yellow on the way to green
}

// A red-light box ahead is a stop line: stop before it while it is on, and
// before it turns on when the bus could not be through it by then; go on when
// stopping would take hard braking (the box is then passed at once). Runs after
// the traffic check, whose hold point it reads.
float Autopilot::limitForLights(const PathFollower& path, float speed) const {
    if (options_.reckless) return kNoLimit;
    float limit = kNoLimit;
    const Vec3 bus = SimpleCarController::player->position();
    for (const RedBox& red : redBoxes_) {
        const GameObject* box = red.box.get();
        const TrafficLightController* group = red.group.get();
        if (!box || !group || groundDistance(box->position(), bus) > kLookAhead) continue;
        const float along = alongPath(path, ahead_, box->position(), kBoxOnPath);
        if (along < 0) continue;
        const float reach = boxReach(*box);
        // Metres from the nose to the stop line, and room beyond it a hard stop may use.
        const float gap = along - reach + kBoxMargin - kStopLineGap - path.progress() - noseAhead_;
        const float room = kStopLineGap - kBoxMargin;
        // Held by traffic, the bus waits short of a box rather than on it, where
        // it would be caught when the box goes live: until its nose is in the box.
        const bool heldOnBox =
            trafficHoldNose_ > along - reach && trafficHoldNose_ - 2 * busHalfLength_ < along + reach;
        if (heldOnBox && path.progress() + noseAhead_ < along - reach) {
            const float shortOf = along - reach - path.progress() - noseAhead_;
            limit = std::min(limit, stoppingSpeed(shortOf, kLightBrake));
        }
        if (gap < -room) continue;  // the nose is at the box: too late to stop short of it
        if (!box->activeSelf()) {
            // Through before it goes live, gaining speed gently, with a second to spare.
            const float clearMetres = along - path.progress() + tailBehind_ + reach;
            if (secondsToCover(clearMetres, speed) < secondsUntilRed(*group) - kLightSpare) continue;
            // Too late to stop short of the box even on a hard brake: go on through it.
            if (gap + room < stoppingDistance(speed, kFirmBrake)) continue;
        }
        limit = std::min(limit, stoppingSpeed(gap, kLightBrake));
    }
    return limit;
}

// Where a car is going is what it does, not where it points: a car turning
// round slides sideways across the road while its nose lags behind.
Autopilot::CarWatch& Autopilot::observe(const AracHareket& car) {
    const float now = engine_.clock().time;
    const Vec3 p = car.gameObject().position();
    auto [it, fresh] = watch_.try_emplace(&car, CarWatch{p, now, p, now, Vec3(0)});
    CarWatch& w = it->second;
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

// A car stands when it has not moved for a moment: its flags alone do not say
// so (a car whose sensor flickers between stop and go keeps its place).
bool Autopilot::standing(const AracHareket& car, const CarWatch& w) const {
    constexpr float kStillSeconds = 0.6f;  // longer than one physics step without a move
    return car.kazali || !car.gidebilir || engine_.clock().time - w.movedAt > kStillSeconds;
}

// Cars standing on our lane ahead, and moving cars whose next few seconds cross
// the stretch of road the bus is about to drive over (junctions, merges). A car
// beside or behind the bus waits for it by itself and is left alone.
float Autopilot::limitForTraffic(const PathFollower& path, Vec3 busPos) {
    const float now = engine_.clock().time;
    trafficHoldNose_ = kNoLimit;
    blockedBy_ = nullptr;
    if (options_.reckless || forceUntil_ > now) return kNoLimit;
    constexpr float kLook = 34;  // metres of our path checked beyond the nose
    const Vec3 busForward = SimpleCarController::player->forward();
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
        trafficHoldNose_ = std::min(trafficHoldNose_, noseStop);
        limit = std::min(limit, stoppingSpeed(noseStop - path.progress() - noseAhead_, kTrafficBrake));
    };
    const float lookEnd = path.progress() + noseAhead_ + kLook;
    // First point of our path ahead within `clearance` of the car's body, or -1.
    auto onPath = [&](Vec3 carPos, Vec3 carForward, float from, float clearance) {
        const Vec3 axis = groundAxis(carForward);
        for (const PathSample& sample : ahead_) {
            if (sample.along >= lookEnd) break;
            if (sample.along >= from && distanceToCar(sample.point, carPos, axis) < clearance) return sample.along;
        }
        return -1.0f;
    };
    const Footprint bus = footprintOf(*SimpleCarController::player, busHalfLength_, busHalfWidth_);
    // A car alongside our path ahead, heading against it: traffic in a lane beside ours.
    auto oncomingBeside = [&](Vec3 carPos, Vec3 heading) {
        const float along = alongPath(path, ahead_, carPos, 2 * kLaneWidth);
        return along >= 0 && glm::dot(heading, path.directionAt(along)) < -kSameWay;
    };
    for (const Ref<AracHareket>& ref : cars_) {
        AracHareket* car = ref.get();
        if (!car || !car->isActiveAndEnabled()) continue;
        GameObject& g = car->gameObject();
        const Vec3 p = g.position();
        if (groundDistance(p, busPos) > kCarRadius) continue;
        const CarWatch& w = observe(*car);
        const float inFront = glm::dot(p - busPos, busForward);  // metres ahead of the bus's centre
        // A crashed car touching the bus's side: driving on would hit it again.
        if (car->kazali && inFront > kContactFromTail - busHalfLength_ && footprintGap(bus, carFootprint(*car)) < kContactGap) {
            limit = 0;
            continue;
        }
        if (standing(*car, w)) {
            // A crashed car is gone within seconds: wait for it rather than push.
            const bool waitable = car->kazali;
            if (inFront < busHalfLength_ - kStandingFromNose || (!waitable && ignoreStandingUntil_ > now)) continue;
            if (const float s = onPath(p, g.forward(), path.progress(), kStandingClearance); s >= 0) {
                brakeFor(s, g.forward());
                if (!waitable && !blockedBy_) blockedBy_ = car;
                blockedByStanding = blockedByStanding || !waitable;
            }
            continue;
        }
        if (inFront < -busHalfLength_ && glm::dot(g.forward(), busForward) > kSameWay) continue;  // following us
        const float speed = glm::length(w.velocity);
        const Vec3 heading = speed > kMovingSpeed ? w.velocity / speed : g.forward();
        // A car that creeps stop and go in a queue is not about to cross at full speed.
        const float stepMetres = std::clamp(speed, kMinCreepSpeed, car->aracHizi) * kPredictStep;
        const bool oncoming = oncomingBeside(p, heading);
        // After a long wait at a busy crossing the bus takes a shorter gap: a car
        // that far off stops for it by its own sensor once the bus is across its way.
        const int steps = now - crossingSince_ > kCrossingPatience && crossingSince_ >= 0 ? kShortGapSteps : kPredictSteps;
        for (const auto& [future, facing] : onItsWay(*car, stepMetres, steps))
            if (const float s = onPath(future, facing, path.progress() + noseAhead_ - kPredictFromNose,
                                       oncoming ? kOncomingClearance : kMovingClearance);
                s >= 0) {
                brakeFor(s, facing);
                heldByMoving = true;
                break;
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
        note("going on past traffic that has stood in the way for " + numberText(kPatience) + " s" +
             (car ? ": " + whatHolds(*car) : ""));
        ignoreStandingUntil_ = now + kIgnoreStanding;
        blockedSince_ = -1;
    }
    return limit;
}

void Autopilot::pedals(float speed, float target, bool hold) {
    Scene& scene = *engine_.scene();
    const bool wantBrake = hold || target < kStoppedSpeed || speed > target + kOverspeed;
    const bool wantGas = !wantBrake && speed < target - kUnderspeed;
    if (wantGas != gas_)
        if (Button* b = buttonFor(scene, "Gaz")) wantGas ? b->press() : b->release();
    if (wantBrake != brake_)
        if (Button* b = buttonFor(scene, "Fren")) wantBrake ? b->press() : b->release();
    gas_ = wantGas;
    brake_ = wantBrake;
}

bool Autopilot::atStopDone(SimpleCarController& bus, Leg& leg) {
    const float now = engine_.clock().time;
    if (now - stateSince_ < kMinDoorTime) return false;
    if (leg.stop->kind == StopKind::lastStop && !bus.binmisyolcu.empty() && now - stateSince_ < kLastStopDoors) return false;
    if (now - stateSince_ > kBoardingTimeout) return true;
    for (YolcuBinme* p : engine_.scene()->findAll<YolcuBinme>())
        if (groundDistance(p->gameObject().position(), leg.marker) < kBoardingReach) return false;
    return true;
}

void Autopilot::drive(SimpleCarController& bus, Leg& leg) {
    Scene& scene = *engine_.scene();
    GameObject& body = bus.gameObject();
    const float speed = bus.rg ? glm::length(bus.rg->velocity()) : 0;
    const float now = engine_.clock().time;
    const DriveCommand cmd = leg.path.update(body.position() + body.forward() * rearAxle_, body.forward(), speed);
    watchLights();
    switch (legState_) {
        case LegState::driving: {
            float target = cmd.targetSpeed;
            sampleAhead(leg.path, ahead_);
            target = std::min(target, limitForTraffic(leg.path, body.position()));
            target = std::min(target, limitForLights(leg.path, speed));
            if (signalOffAt_ >= 0 && leg.path.progress() > float(signalOffAt_)) {
                if (Button* b = buttonFor(scene, "SolSinyal")) b->click();
                signalOffAt_ = -1;
            }
            if (speed < kStandingSpeed && heldByCarWaitingForUs()) {
                note("backing off: " + whatHolds(*blockedBy_));
                startReverse(kBackOff, false);  // it goes, and so can the bus
                ++yields_;
                blockedSince_ = -1;
                break;
            }
            setAxis(cmd.steer);
            const bool arrived = cmd.distanceToEnd < kArrival - rearAxle_;  // the bus's middle at the stop
            pedals(speed, arrived ? 0 : target, arrived);
            if (arrived) {
                legState_ = leg.stop->kind == StopKind::finish ? LegState::waiting : LegState::stopping;
                stateSince_ = now;
            }
            break;
        }
        case LegState::reversing:
            reverse(bus, cmd);
            break;
        case LegState::stopping:
            setAxis(0);
            pedals(speed, 0, true);
            if (speed < kStoppedSpeed) {
                if (Button* door = bus.KapiButton.get(); door && !bus.kapilar) door->click();
                legState_ = LegState::doorsOpening;
                stateSince_ = now;
            }
            break;
        case LegState::doorsOpening:
            pedals(speed, 0, true);
            if (bus.kapilar) {
                legState_ = LegState::waiting;
                stateSince_ = now;
                progress(bus, false);
            } else if (Button* door = bus.KapiButton.get()) {
                door->click();  // the button was still locked out
            }
            break;
        case LegState::waiting:
            pedals(speed, 0, true);
            if (leg.stop->kind == StopKind::finish) {
                if (auto* end = scene.findFirst<bitis>(); end && end->seferibitir && end->seferibitir->isActiveAndEnabled()) {
                    end->seferibitir->click();
                    phase_ = Phase::finished;
                    stateSince_ = now;
                }
                if (now - stateSince_ > kFinishButtonWait) failure_ = "the finish-trip button never appeared at the finish marker";
                break;
            }
            if (atStopDone(bus, leg)) {
                legState_ = LegState::doorsClosing;
                stateSince_ = now;
            }
            break;
        case LegState::doorsClosing:
            pedals(speed, 0, true);
            if (!bus.kapilar) {
                if (Button* b = buttonFor(scene, "SolSinyal")) b->click();  // indicate and pull out
                signalOffAt_ = kSignalOff;
                legState_ = LegState::driving;
                ++leg_;
                yields_ = 0;
                lastProgress_ = -1;
                lastProgressTime_ = now;
            } else if (Button* door = bus.KapiButton.get()) {
                door->click();
            }
            break;
    }
    // Stuck detection: no progress along the path for a long time.
    if (&leg != &legs_[std::min(leg_, legs_.size() - 1)]) return;  // this step moved on to the next leg
    if (leg.path.progress() > lastProgress_ + kProgressStep || legState_ != LegState::driving) {
        lastProgress_ = leg.path.progress();
        lastProgressTime_ = now;
    } else if (now - lastProgressTime_ > kStuckTimeout) {
        const Vec3 at = body.position();
        failure_ = "the bus made no progress for " + numberText(kStuckTimeout) + " s on leg " + std::to_string(leg_ + 1) +
                   " at x " + numberText(std::round(at.x)) + ", z " + numberText(std::round(at.z)) + ", " +
                   numberText(std::round(leg.path.distanceTo(at))) + " m from its lane";
    } else if (now - lastProgressTime_ > kReverseAfter && speed < kStandingSpeed && std::fabs(cmd.crossTrackError) > kOffLane) {
        startReverse(kBackAway, true);  // pushed off its lane against something solid: back away from it
    } else if (now - lastProgressTime_ > kForceAfter && forceUntil_ < now) {
        const AracHareket* car = blockedBy_.get();
        note("no progress for " + numberText(kForceAfter) + " s, pushing on through all traffic: " +
             (car ? whatHolds(*car) : crossingSince_ >= 0 ? "moving cars keep crossing its way" : "no car holds it"));
        forceUntil_ = now + kPushOn;  // a jam that waits for the bus (cars facing each other) never clears by itself
    }
}

void Autopilot::startReverse(float metres, bool fullLock) {
    if (Button* gear = buttonFor(*engine_.scene(), "vitesdegis")) gear->click();
    legState_ = LegState::reversing;
    stateSince_ = engine_.clock().time;
    reverseFrom_ = SimpleCarController::player->position();
    reverseMetres_ = metres;
    reverseLock_ = fullLock;
}

// A standing car in the way (or the queue it stands in) whose sensor sees the bus
// waits for the bus, as the bus waits for it; backing off a little breaks that,
// when nothing is close behind.
bool Autopilot::heldByCarWaitingForUs() const {
    const AracHareket* car = blockedBy_.get();
    if (!car || blockedSince_ < 0 || engine_.clock().time - blockedSince_ < kYieldAfter || yields_ >= kYieldsPerLeg)
        return false;
    size_t length = 0;
    const AracHareket* head = queueHead(*car, length);
    if (!head || !waitsForTheBus(*head)) return false;
    const GameObject& bus = *SimpleCarController::player;
    const Footprint behind{bus.position() - bus.forward() * (busHalfLength_ + kBehind), bus.forward(), kBehind,
                           busHalfWidth_ + kBehindMargin};
    for (const Ref<AracHareket>& ref : cars_)
        if (const AracHareket* other = ref.get(); other && other->isActiveAndEnabled() &&
                                                  footprintGap(behind, carFootprint(*other)) < kBehindMargin)
            return false;
    return true;
}

// Backs up a few metres, on full lock away from the lane (so the nose swings
// round towards it) or straight, then stops and shifts back into drive.
void Autopilot::reverse(SimpleCarController& bus, const DriveCommand& cmd) {
    constexpr float kReverseSeconds = 6, kReverseSpeed = 3;  // s, m/s
    const float speed = bus.rg ? glm::length(bus.rg->velocity()) : 0;
    const bool done = groundDistance(bus.gameObject().position(), reverseFrom_) > reverseMetres_ ||
                      engine_.clock().time - stateSince_ > kReverseSeconds;
    setAxis(reverseLock_ ? (cmd.crossTrackError > 0 ? 1.0f : -1.0f) : 0.0f);
    pedals(speed, done ? 0 : kReverseSpeed, done);
    if (!done || speed > kStoppedSpeed) return;
    if (Button* gear = buttonFor(*engine_.scene(), "vitesdegis"); gear && !bus.vitesgecis) gear->click();
    if (bus.vitesgecis) legState_ = LegState::driving;
}

void Autopilot::progress(SimpleCarController& bus, bool final) {
    const OyunKurulum* trip = OyunKurulum::oyunscp.get();
    std::ostringstream line;
    line << "stop " << std::min(leg_ + 1, legs_.size()) << "/" << legs_.size() << "  aboard " << bus.binmisyolcu.size();
    if (trip) {
        const TripCounts counts = countsOf(*trip);
        line << "  pay " << numberText(trip->TasinanYolcu) << "  red " << numberText(counts.red) << "  accidents "
             << numberText(counts.accidents);
    }
    line << "  t " << std::fixed << std::setprecision(0) << engine_.clock().time - tripStart_ << " s";
    if (tty_) {
        const size_t width = 24, done = legs_.empty() ? 0 : width * std::min(leg_ + 1, legs_.size()) / legs_.size();
        out_ << "\r[" << std::string(done, '#') << std::string(width - done, '.') << "] " << line.str() << "   ";
        if (final) out_ << "\n";
    } else {
        out_ << line.str() << "\n";
    }
    out_.flush();
}

std::optional<int> Autopilot::drivingStep() {
    auto* bus = SimpleCarController::player ? SimpleCarController::player->getComponent<SimpleCarController>() : nullptr;
    if (!bus || !bus->isActiveAndEnabled() || !OyunKurulum::oyunscp) return std::nullopt;
    if (legs_.empty()) {
        if (engine_.clock().time - drivingSince_ < kRouteSetUp) return std::nullopt;
        prepareLegs();
        if (legs_.empty()) return fail("the route has no stops");
        progress(*bus, false);
    }
    if (leg_ >= legs_.size()) return fail("ran out of legs before the finish");
    drive(*bus, legs_[leg_]);
    if (!failure_.empty()) return fail(failure_);
    return std::nullopt;
}

// A line about the driving itself (why the bus did something a careful driver
// would not), with where it happened.
void Autopilot::note(const std::string& what) {
    const Vec3 at = SimpleCarController::player ? SimpleCarController::player->position() : Vec3(0);
    out_ << (tty_ ? "\n" : "") << "autopilot: leg " << std::min(leg_ + 1, legs_.size()) << " at x "
         << numberText(std::round(at.x)) << ", z " << numberText(std::round(at.z)) << ": " << what << "\n";
}

int Autopilot::fail(const std::string& why) {
    failure_ = why;
    summary_.gameSeconds = engine_.clock().time - tripStart_;
    summary_.failure = why;
    out_ << (tty_ ? "\n" : "") << "citybus: autopilot stopped: " << why << "\n";
    return 1;
}

int Autopilot::finish() {
    TripSummary& t = summary_;
    if (const OyunKurulum* trip = OyunKurulum::oyunscp.get()) {
        const TripCounts counts = countsOf(*trip);
        t.carried = counts.carried;
        t.red = counts.red;
        t.accidents = counts.accidents;
        t.earnings = trip->TasinanYolcu - trip->Isikihlal - trip->hizasimi - trip->kaza;
    }
    t.gameSeconds = engine_.clock().time - tripStart_;
    // Back to the main menu through the result panel's own button.
    for (int i = 0; i < kMenuReturnFrames && engine_.scene()->buildIndex() == kSceneDriving; ++i) {
        closeAdvert();
        if (auto* end = engine_.scene()->findFirst<bitis>(); end && end->anamenu && end->anamenu->isActiveAndEnabled())
            end->anamenu->click();
        if (!frame()) break;  // paid already: the person goes on from the result panel
    }
    t.cash = engine_.prefs().getFloat(kNakit);
    t.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    out_ << "trip complete: route " << options_.route << ", bus " << options_.bus << "\n"
         << "  passengers carried " << numberText(t.carried) << ", red lights " << numberText(t.red) << ", accidents "
         << numberText(t.accidents) << "\n"
         << "  earnings " << numberText(t.earnings) << ", cash " << numberText(cashBefore_) << " -> "
         << numberText(t.cash) << "\n";
    std::ostringstream result;
    result << "result route=" << options_.route << " bus=" << options_.bus << " carried=" << numberText(t.carried)
           << " red=" << numberText(t.red) << " accidents=" << numberText(t.accidents)
           << " earnings=" << numberText(t.earnings) << " cash=" << numberText(t.cash) << std::fixed
           << std::setprecision(1) << " game_s=" << t.gameSeconds << " wall_s=" << t.wallSeconds;
    out_ << result.str() << "\n";
    if (std::fabs(t.cash - (cashBefore_ + t.earnings)) >= 0.01f) {
        out_ << "citybus: the earnings were not paid into the cash balance\n";
        return 1;
    }
    return 0;
}

int Autopilot::run() {
    routeIndex_ = routeIndexOf(options_.route);
    if (routeIndex_ < 0 || options_.bus < 0 || options_.bus >= kBusCount) {
        out_ << "citybus: unknown route or bus\n";
        return 2;
    }
    tripStart_ = engine_.clock().time;  // an engine may drive several trips in a row
    engine_.loadScene(kSceneBootstrap);
    while (!engine_.quitRequested()) {
        Scene* scene = engine_.scene();
        if (!scene) return fail("no scene is loaded");
        std::optional<int> exit;
        switch (scene->buildIndex()) {
            case kSceneMainMenu:
                if (phase_ == Phase::finished) return finish();
                phase_ = Phase::menu;
                exit = menuStep();
                break;
            case kSceneLoading:
                phase_ = Phase::loading;
                loadingStep();
                break;
            case kSceneDriving:
                if (phase_ == Phase::finished) return finish();
                if (phase_ != Phase::driving) {
                    // The engine's clock runs on across trips: the first leg's timers start here.
                    drivingSince_ = lastProgressTime_ = engine_.clock().time;
                }
                phase_ = Phase::driving;
                if (!closeAdvert()) exit = drivingStep();
                break;
            default: break;
        }
        if (exit) return *exit;
        if (engine_.clock().time - tripStart_ > kTripTimeout) return fail("the trip took longer than an hour of game time");
        if (!frame()) {
            summary_.gameSeconds = engine_.clock().time - tripStart_;
            return kTripHandedOver;
        }
        if (phase_ == Phase::driving && observer_ && engine_.clock().frameCount % kReportFrames == 0) observer_(engine_);
        if (phase_ == Phase::driving && engine_.clock().frameCount % kReportFrames == 0 && tty_)
            if (auto* bus = SimpleCarController::player ? SimpleCarController::player->getComponent<SimpleCarController>()
                                                        : nullptr)
                progress(*bus, false);
    }
    return fail("the game quit");
}

}  // namespace

TripSummary runAutopilotTrip(Engine& engine, const Options& options, std::ostream& out, const TripObserver& observer,
                             const FrameDriver& driver) {
    Autopilot pilot(engine, options, out, observer, driver);
    const int status = pilot.run();
    pilot.letGo();
    TripSummary summary = pilot.summary();
    summary.status = status;
    return summary;
}

int runAutopilot(Engine& engine, const Options& options, std::ostream& out) {
    return runAutopilotTrip(engine, options, out).status;
}

}  // namespace cb
