// Traffic a driver sees: standing at every route's start and at every stop (the
// bus parked in the bay, doors shut, its route's traffic running), at least three
// different cars come into sight within half a minute. A car is in sight when it
// is within 150 m of the bus and no building's footprint stands on the straight
// line between them (buildings are taller than a car and the bus, so their
// footprints are what hides a street from the driver).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "profile/profile_keys.h"
#include "traffic/arac_hareket.h"
#include "traffic/trafik_ayar.h"
#include "trip/route_data.h"
#include "world/city_layout.h"
#include "world/scenes.h"

namespace cb {
namespace {

constexpr float kSightReach = 150;    // metres from the bus
constexpr float kWatchSeconds = 30;   // of game time at each place
constexpr int kLookEvery = 10;        // frames between looks
constexpr size_t kCarsWanted = 3;

bool inSight(const CityLayout& city, Vec3 bus, Vec3 car) {
    if (groundDistance(bus, car) > kSightReach) return false;
    return std::none_of(city.buildings.begin(), city.buildings.end(), [&](const Building& b) {
        return groundDistance(b.centre, bus) < kSightReach + 60 && crossesFootprint(bus, car, b);
    });
}

struct Place {
    std::string name;
    GroundPose pose;
};

// The route's start and the lane point of each of its stops but the finish.
std::vector<Place> placesOf(const RouteData& route) {
    std::vector<Place> places{{"start", {route.startPosition.x, route.startPosition.z, route.startHeading}}};
    const auto& stops = cityLayout().roads.routeStops(route.catalogueIndex);
    for (size_t i = 0; i < stops.size(); ++i)
        if (!stops[i].finish) places.push_back({"stop " + std::to_string(i + 1), stops[i].lane});
    return places;
}

// Different cars that come into sight of the parked bus within the watch, after
// every car on the road has gone back to the pool.
size_t carsSeen(Engine& engine, GameObject& bus, GroundPose pose) {
    Scene& scene = *engine.scene();
    TrafikAyar& pool = *scene.findFirst<TrafikAyar>();
    for (AracHareket* car : scene.findAll<AracHareket>()) pool.poolCar(car->gameObject());
    bus.getComponent<Rigidbody>()->teleport({pose.x, 0, pose.z}, fromEuler(Vec3(0, pose.heading, 0)));
    std::set<const GameObject*> seen;
    const int frames = int(kWatchSeconds / engine.config().frameSeconds);
    for (int frame = 0; frame < frames; frame += kLookEvery) {
        engine.runFrames(kLookEvery);
        for (AracHareket* car : scene.findAll<AracHareket>())
            if (inSight(cityLayout(), bus.position(), car->gameObject().position())) seen.insert(&car->gameObject());
    }
    return seen.size();
}

class TrafficInSight : public testing::TestWithParam<int> {};

TEST_P(TrafficInSight, AtTheStartAndEveryStop) {
    const RouteData& route = routeCatalogue()[size_t(GetParam())];
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    registerGameScenes(engine);
    engine.prefs().setInt(profile::kOtobusSec, 0);
    engine.prefs().setString(profile::kHatSec, route.name);
    engine.loadScene(kSceneDriving);
    engine.runFrames(1);
    GameObject* bus = SimpleCarController::player.get();
    ASSERT_NE(bus, nullptr);
    std::ostringstream few;
    for (const Place& place : placesOf(route)) {
        const size_t seen = carsSeen(engine, *bus, place.pose);
        if (seen < kCarsWanted) few << " " << place.name << " (" << place.pose.x << ", " << place.pose.z << "): " << seen;
    }
    EXPECT_EQ(few.str(), "") << "cars in sight within " << kWatchSeconds << " s";
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, TrafficInSight, testing::Range(0, int(routeCatalogue().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(routeCatalogue()[size_t(info.param)].name);
                         });

}  // namespace
}  // namespace cb
