// The car pool: first in, first out, never the same car twice.
#include "traffic/trafik_ayar.h"

#include <gtest/gtest.h>

#include "traffic_test_scene.h"

namespace cb::test {
namespace {

class TrafikAyarTest : public TrafficTest {};

TEST_F(TrafikAyarTest, ReturnedCarWaitsBehindEarlierOnesAndIsListedOnce) {
    TrafikAyar* pool = nullptr;
    std::vector<GameObject*> cars;
    load([&](Scene& s) {
        pool = &s.createObject("Settings").addComponent<TrafikAyar>();
        for (int i = 0; i < 3; ++i) cars.push_back(&makeBareCar(s, pool).gameObject());
    });
    pool->poolCar(*cars[0]);
    pool->poolCar(*cars[1]);
    pool->poolCar(*cars[0]);  // back again before it was taken: stays where it was
    EXPECT_FALSE(cars[0]->activeSelf());
    EXPECT_EQ(timesListed(*pool, *cars[0]), 1);
    ASSERT_EQ(pool->HavuzAraclari.size(), 2u);

    EXPECT_EQ(pool->takeCar(), cars[0]);
    pool->poolCar(*cars[2]);
    pool->poolCar(*cars[0]);
    EXPECT_EQ(pool->takeCar(), cars[1]);
    EXPECT_EQ(pool->takeCar(), cars[2]);
    EXPECT_EQ(pool->takeCar(), cars[0]);
    EXPECT_EQ(pool->takeCar(), nullptr);
}

}  // namespace
}  // namespace cb::test
