// Every route with every bus model: the driving scene loads, and the bus that
// the trip switches on stands on the road at its route's start, at rest on its
// springs from the first frame (no drop onto the road, no bounce).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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
constexpr int kSettleFrames = 90;       // the first 1.5 s of the trip
constexpr float kStillTravel = 0.03f;   // metres of vertical travel: the springs barely settle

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
            engine.runFrames(1);
            ASSERT_NE(engine.scene(), nullptr);
            ASSERT_EQ(engine.scene()->buildIndex(), kSceneDriving);
            GameObject* live = SimpleCarController::player.get();
            ASSERT_NE(live, nullptr);
            const auto& car = *live->getComponent<SimpleCarController>();
            const float placedHeight = live->position().y;
            float lowest = placedHeight, highest = placedHeight;
            std::string speedText;
            for (int frame = 0; frame < kSettleFrames; ++frame) {
                engine.runFrames(1);
                lowest = std::min(lowest, live->position().y);
                highest = std::max(highest, live->position().y);
                if (car.hiztext->text != "0 kmh") speedText = car.hiztext->text;
            }
            EXPECT_EQ(speedText, "") << "the speedometer left 0 kmh";
            EXPECT_LT(highest - lowest, kStillTravel) << "placed at " << placedHeight << ", between " << lowest << " and " << highest;
            const Vec3 p = live->position();
            EXPECT_LT(std::hypot(p.x - route.startPosition.x, p.z - route.startPosition.z), 1.0f);
            EXPECT_TRUE(roads.onRoad(p, 1.25f)) << p.x << "," << p.z;
            EXPECT_GT(p.y, -0.5f);
            EXPECT_LT(p.y, 3.0f);
        }
}

}  // namespace
}  // namespace cb
