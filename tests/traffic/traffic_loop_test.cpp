// The traffic loop fixture run whole: cars circulate, queue at the red light
// behind each other without overlapping, move on at green, and a seeded run ends
// in the same state every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "traffic/arac_hareket.h"
#include "traffic/trafik_ayar.h"
#include "trip/traffic_light_controller.h"
#include "world/scene_builders.h"
#include "world/scenes.h"

namespace cb::test {
namespace {

constexpr float kEastX = 80;         // metres: the lane held by the light, driven +z
constexpr float kBoxFront = -1;      // metres: where the red-light box begins on that lane
constexpr float kLongestCar = 5.0f;  // metres
constexpr int kPoolSize = 12;

class TrafficLoopRun {
public:
    explicit TrafficLoopRun(uint64_t seed = 1) : engine_(EngineConfig{true, seed}, makeMemoryPrefs()) {
        registerGameScenes(engine_);
        engine_.loadScene(kFixtureTrafficLoop);
    }
    float time() { return engine_.clock().time; }
    void runUntil(float gameSeconds) {
        while (engine_.clock().time < gameSeconds) engine_.frame(GameClock::kFixedStep);
    }
    Scene& scene() { return *engine_.scene(); }
    std::vector<AracHareket*> onRoad() { return scene().findAll<AracHareket>(); }
    TrafikAyar& pool() { return *scene().findFirst<TrafikAyar>(); }
    bool red() { return scene().findFirst<TrafficLightController>()->kirmizi; }

    // Every car's pose, target and flags, the pool's order and the bus's pose.
    uint64_t stateHash() {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint32_t v) { h = (h ^ v) * 1099511628211ull; };
        auto mixPose = [&](const GameObject& g) {
            const Vec3 p = g.position();
            const Quat q = g.rotation();
            for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(std::bit_cast<uint32_t>(f));
        };
        for (GameObject* root : scene().roots())
            for (AracHareket* car : root->getComponentsInChildren<AracHareket>(true)) {
                mixPose(car->gameObject());
                mix(uint32_t(car->hedefNumarasi));
                mix(uint32_t(car->gidebilir) | uint32_t(car->kazali) << 1 | uint32_t(root->activeSelf()) << 2);
            }
        for (const Ref<GameObject>& car : pool().HavuzAraclari) mix(car->id().index);
        if (GameObject* bus = scene().findFirstWithTag("Player")) mixPose(*bus);
        return h;
    }

private:
    Engine engine_;
};

TEST(TrafficLoop, CarsCirculateQueueAtRedWithoutOverlapAndMoveOnAtGreen) {
    TrafficLoopRun run;
    run.runUntil(8);
    ASSERT_EQ(run.onRoad().size(), size_t(kPoolSize)) << "every pooled car placed";

    // Samples twice a second: no car may be sent back by an overlap, and each lap shows
    // as a target index that wraps round to the start.
    std::map<const AracHareket*, int> wraps, lastTarget;
    auto advance = [&](float until) {
        while (run.time() < until) {
            run.runUntil(run.time() + 0.5f);
            EXPECT_TRUE(run.pool().HavuzAraclari.empty()) << "a car left the road at " << run.time();
            for (AracHareket* car : run.onRoad()) {
                if (lastTarget.count(car) && car->hedefNumarasi < lastTarget[car]) ++wraps[car];
                lastTarget[car] = car->hedefNumarasi;
            }
        }
    };
    advance(39.5f);  // late in the second red phase (28 s to 40 s)
    ASSERT_TRUE(run.red());
    std::vector<AracHareket*> queue;
    for (AracHareket* car : run.onRoad())
        if (!car->gidebilir) queue.push_back(car);
    ASSERT_GE(queue.size(), 3u);
    std::sort(queue.begin(), queue.end(), [](AracHareket* a, AracHareket* b) {
        return a->gameObject().position().z > b->gameObject().position().z;
    });
    std::vector<float> heldAt;
    for (AracHareket* car : queue) {
        const Vec3 p = car->gameObject().position();
        EXPECT_NEAR(p.x, kEastX, 0.5f);
        EXPECT_LT(p.z, kBoxFront - kLongestCar / 2);
        if (!heldAt.empty()) {
            EXPECT_GT(heldAt.back() - p.z, kLongestCar) << "queued nose to tail";
        }
        heldAt.push_back(p.z);
    }

    // Yellow after red (40 s) switches the box off; the queue drives on.
    advance(43);
    for (size_t i = 0; i < queue.size(); ++i) {
        EXPECT_TRUE(queue[i]->gidebilir);
        EXPECT_GT(queue[i]->gameObject().position().z, heldAt[i] + 10);
    }
    advance(60);
    for (AracHareket* car : run.onRoad()) EXPECT_GE(wraps[car], 1) << car->gameObject().name() << " lapped";
}

TEST(TrafficLoop, SeededRunEndsInTheSameStateTwice) {
    auto finalState = [] {
        TrafficLoopRun run(7);
        run.runUntil(45);
        return run.stateHash();
    };
    EXPECT_EQ(finalState(), finalState());
}

}  // namespace
}  // namespace cb::test
