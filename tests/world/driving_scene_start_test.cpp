// Every route with every bus model: the driving scene loads, and the bus that
// the trip switches on stands on the road at its route's start.
#include <gtest/gtest.h>

#include <cmath>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/core/scene.h"
#include "profile/profile_keys.h"
#include "trip/route_data.h"
#include "world/city_layout.h"
#include "world/scenes.h"

namespace cb {
namespace {

constexpr int kBusModels = 6;

TEST(DrivingSceneStart, EveryRouteAndBusStartsOnTheRoad) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    registerGameScenes(engine);
    const RoadGraph& roads = cityLayout().roads;
    for (const RouteData& route : routeCatalogue())
        for (int bus = 0; bus < kBusModels; ++bus) {
            SCOPED_TRACE(std::string(route.name) + " bus " + std::to_string(bus));
            engine.prefs().setInt(profile::kOtobusSec, bus);
            engine.prefs().setString(profile::kHatSec, route.name);
            engine.loadScene(kSceneDriving);
            engine.runFrames(30);
            ASSERT_NE(engine.scene(), nullptr);
            ASSERT_EQ(engine.scene()->buildIndex(), kSceneDriving);
            GameObject* live = SimpleCarController::player.get();
            ASSERT_NE(live, nullptr);
            const Vec3 p = live->position();
            EXPECT_LT(std::hypot(p.x - route.startPosition.x, p.z - route.startPosition.z), 1.0f);
            EXPECT_TRUE(roads.onRoad(p, 1.25f)) << p.x << "," << p.z;
            EXPECT_GT(p.y, -0.5f);
            EXPECT_LT(p.y, 3.0f);
        }
}

}  // namespace
}  // namespace cb
