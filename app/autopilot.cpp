// The autopilot's trip: bootstrap -> main menu (bus and route chosen through the
// menu's own lists, weather and time through its toggles) -> loading -> driving
// every leg of the route on the city's lane paths, stopping inside each stop
// trigger for boarding and alighting -> finish-trip button -> back to the menu.
//
// Depends on the route data, the city's road graph (the one the scene is built
// from), and the components it watches like a player watches the screen: the
// live bus and passengers here, the traffic cars through the traffic look
// (autopilot_traffic.h) and the lights through the light look (autopilot_lights.h).
// What it prints is in autopilot_report.h.
#include "app/autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "app/autopilot_buttons.h"
#include "app/autopilot_geometry.h"
#include "app/autopilot_lights.h"
#include "app/autopilot_path.h"
#include "app/autopilot_report.h"
#include "app/autopilot_traffic.h"
#include "app/options.h"
#include "bus/bus_models.h"
#include "bus/simple_car_controller.h"
#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "profile/profile.h"
#include "profile/profile_keys.h"
#include "trip/bitis.h"
#include "trip/oyun_kurulum.h"
#include "trip/route_data.h"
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
constexpr float kMaxBendShift = 0.7f;      // metres the bus keeps inside a right-hand bend at most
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
constexpr float kRouteSetUp = 0.5f;        // game seconds: the route set-up runs as a delayed call
constexpr int kMenuSettleFrames = 3;       // frames for the menu's on-start before it is used
constexpr int kMenuReturnFrames = 600;     // frames (10 s) allowed to get back to the main menu
constexpr int kReportFrames = 60;          // frames (a game second) between observer calls and progress redraws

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

class Autopilot {
public:
    Autopilot(Engine& engine, const Options& options, std::ostream& out, const TripObserver& observer,
              const FrameDriver& driver)
        : engine_(engine), options_(options), out_(out), observer_(observer), driver_(driver),
          tty_(isatty(STDOUT_FILENO) != 0), traffic_(options.reckless, [this](const std::string& what) { note(what); }),
          lights_(options.reckless) {}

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
    std::optional<int> loadingStep();
    std::optional<int> drivingStep();
    void prepareLegs();
    void drive(SimpleCarController& bus, Leg& leg);
    void pedals(float speed, float target, bool hold);
    void reverse(SimpleCarController& bus, const DriveCommand& cmd);
    void startReverse(float metres, bool fullLock);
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
    PilotControls controls_;
    TripSummary summary_;
    float tripStart_ = 0;     // game seconds on the engine's clock when the trip began
    float drivingSince_ = 0;  // ...and when the driving scene was entered
    Phase phase_ = Phase::boot;
    int menuFrames_ = 0;
    bool menuDone_ = false;
    std::vector<PathSample> ahead_;  // the current leg ahead of the bus, this frame
    const Leg* aheadOf_ = nullptr;   // ...which leg it was sampled on
    float aheadFrom_ = -1;           // ...and from how far along it (metres)
    int routeIndex_ = -1;
    BusShape shape_;
    std::vector<Leg> legs_;
    TrafficLook traffic_;
    LightLook lights_;
    Vec3 reverseFrom_;               // where the bus began backing away from an obstacle
    float reverseMetres_ = 0;
    bool reverseLock_ = false;       // on full lock away from the lane, or straight back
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
    for (PilotControl pedal : {PilotControl::gas, PilotControl::brake})
        if (Button* b = controls_.button(pedal)) b->release();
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
    if (const std::string missing = controls_.resolve(scene, PilotScreen::mainMenu); !missing.empty())
        return fail(missing);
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
    controls_.button(PilotControl::play)->click();
    controls_.list(PilotControl::busList)->select(options_.bus + 1);
    controls_.list(PilotControl::routeList)->select(menuRouteEntry(options_.route));
    if (options_.weather == "rain") controls_.button(PilotControl::weather)->click();
    if (options_.timeOfDay == "night") controls_.button(PilotControl::timeOfDay)->click();
    controls_.button(PilotControl::start)->click();
    menuDone_ = true;
    return std::nullopt;
}

std::optional<int> Autopilot::loadingStep() {
    if (const std::string missing = controls_.resolve(*engine_.scene(), PilotScreen::loading); !missing.empty())
        return fail(missing);
    if (closeAdvert()) return std::nullopt;
    if (Button* enter = controls_.button(PilotControl::enter)) enter->click();
    return std::nullopt;
}

void Autopilot::prepareLegs() {
    const RoadGraph& roads = cityLayout().roads;
    const RouteData& route = routeCatalogue()[size_t(routeIndex_)];
    const auto& placements = roads.routeStops(routeIndex_);
    const BusModel& model = busModel(options_.bus);
    shape_ = busShapeOf(model);
    DriveLimits limits;
    limits.wheelbase = model.wheelbase;
    limits.maxSteerDegrees = model.maxSteeringAngle;
    traffic_.prepare(*engine_.scene(), shape_);
    lights_.prepare(*engine_.scene(), shape_, drivingSince_);
    Vec3 from = SimpleCarController::player->position();
    for (size_t i = 0; i < route.stops.size() && i < placements.size(); ++i) {
        const Vec3 to = placements[i].triggerCentre;
        std::vector<Vec3> points;
        for (const LanePoint& p : roads.lanePath(routeIndex_, from, to)) points.push_back(p.position);
        if (points.size() < 2) points = {from, to};
        points = shiftIntoRightBends(points, std::max(shape_.noseAhead, shape_.tailBehind), kMaxBendShift);
        legs_.push_back({PathFollower(std::move(points), limits), &route.stops[i], {route.stops[i].x, 0, route.stops[i].z}});
        from = to;
    }
}

void Autopilot::pedals(float speed, float target, bool hold) {
    const bool wantBrake = hold || target < kStoppedSpeed || speed > target + kOverspeed;
    const bool wantGas = !wantBrake && speed < target - kUnderspeed;
    if (wantGas != gas_)
        if (Button* b = controls_.button(PilotControl::gas)) wantGas ? b->press() : b->release();
    if (wantBrake != brake_)
        if (Button* b = controls_.button(PilotControl::brake)) wantBrake ? b->press() : b->release();
    gas_ = wantGas;
    brake_ = wantBrake;
}

bool Autopilot::atStopDone(SimpleCarController& bus, Leg& leg) {
    const float now = engine_.clock().time;
    if (now - stateSince_ < kMinDoorTime) return false;
    if (leg.stop->kind == StopKind::lastStop && !bus.binmisyolcu.empty() && now - stateSince_ < kLastStopDoors)
        return false;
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
    const DriveCommand cmd = leg.path.update(body.position() + body.forward() * shape_.rearAxle, body.forward(), speed);
    lights_.watch(now);
    switch (legState_) {
        case LegState::driving: {
            float target = cmd.targetSpeed;
            // A bus that has not moved along its leg sees the same stretch ahead.
            if (&leg != aheadOf_ || leg.path.progress() != aheadFrom_) {
                sampleAhead(leg.path, ahead_);
                aheadOf_ = &leg;
                aheadFrom_ = leg.path.progress();
            }
            target = std::min(target, traffic_.limit(leg.path, ahead_, body, now));
            target = std::min(target,
                              lights_.limit(leg.path, ahead_, body.position(), speed, now, traffic_.holdNose()));
            if (signalOffAt_ >= 0 && leg.path.progress() > float(signalOffAt_)) {
                if (Button* b = controls_.button(PilotControl::leftSignal)) b->click();
                signalOffAt_ = -1;
            }
            if (speed < kStandingSpeed && traffic_.heldByCarWaitingForUs(body, now)) {
                note("backing off: " + traffic_.whatHoldsTheBus());
                startReverse(kBackOff, false);  // it goes, and so can the bus
                traffic_.backedOff();
                break;
            }
            setAxis(cmd.steer);
            const bool arrived = cmd.distanceToEnd < kArrival - shape_.rearAxle;  // the bus's middle at the stop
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
                if (Button* b = controls_.button(PilotControl::leftSignal)) b->click();  // indicate and pull out
                signalOffAt_ = kSignalOff;
                legState_ = LegState::driving;
                ++leg_;
                traffic_.newLeg();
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
    } else if (now - lastProgressTime_ > kReverseAfter && speed < kStandingSpeed &&
               std::fabs(cmd.crossTrackError) > kOffLane) {
        startReverse(kBackAway, true);  // pushed off its lane against something solid: back away from it
    } else if (now - lastProgressTime_ > kForceAfter && traffic_.pushDone(now)) {
        note("no progress for " + numberText(kForceAfter) + " s, pushing on through all traffic: " +
             traffic_.whatHoldsTheBus());
        traffic_.pushOn(now);  // a jam that waits for the bus (cars facing each other) never clears by itself
    }
}

void Autopilot::startReverse(float metres, bool fullLock) {
    if (Button* gear = controls_.button(PilotControl::gear)) gear->click();
    legState_ = LegState::reversing;
    stateSince_ = engine_.clock().time;
    reverseFrom_ = SimpleCarController::player->position();
    reverseMetres_ = metres;
    reverseLock_ = fullLock;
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
    if (Button* gear = controls_.button(PilotControl::gear); gear && !bus.vitesgecis) gear->click();
    if (bus.vitesgecis) legState_ = LegState::driving;
}

void Autopilot::progress(SimpleCarController& bus, bool final) {
    const TripProgress at{std::min(leg_ + 1, legs_.size()), legs_.size(), bus.binmisyolcu.size(),
                          float(engine_.clock().time - tripStart_)};
    printProgress(out_, at, OyunKurulum::oyunscp.get(), tty_, final);
}

std::optional<int> Autopilot::drivingStep() {
    auto* bus = SimpleCarController::player ? SimpleCarController::player->getComponent<SimpleCarController>() : nullptr;
    if (!bus || !bus->isActiveAndEnabled() || !OyunKurulum::oyunscp) return std::nullopt;
    if (legs_.empty()) {
        if (engine_.clock().time - drivingSince_ < kRouteSetUp) return std::nullopt;
        if (const std::string missing = controls_.resolve(*engine_.scene(), PilotScreen::driving); !missing.empty())
            return fail(missing);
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
    printSummary(out_, options_, t, cashBefore_);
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
                exit = loadingStep();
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
