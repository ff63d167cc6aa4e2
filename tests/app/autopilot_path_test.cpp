// Path following on plain geometry: points along the path, steering towards it,
// the speed plan for corners, the path's end and a bus that strayed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/autopilot_path.h"

namespace cb {
namespace {

// 100 m north, then a quarter circle of radius 15 m to the east, then 100 m east.
std::vector<Vec3> cornerPath() {
    std::vector<Vec3> points;
    for (float z = 0; z <= 100; z += 5) points.push_back({0, 0, z});
    for (int i = 1; i <= 9; ++i) {
        const float a = glm::radians(float(i) * 10);
        points.push_back({15 - 15 * std::cos(a), 0, 100 + 15 * std::sin(a)});
    }
    for (float x = 20; x <= 115; x += 5) points.push_back({x, 0, 115});
    return points;
}

TEST(AutopilotPath, PointsAndDirectionsAlongThePath) {
    const PathFollower path({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, DriveLimits{});
    EXPECT_FLOAT_EQ(path.length(), 20);
    struct Case {
        float along;
        Vec3 point;
        Vec3 direction;
    };
    const Case cases[] = {
        {-5, {0, 0, 0}, {0, 0, 1}},  {0, {0, 0, 0}, {0, 0, 1}},      {4, {0, 0, 4}, {0, 0, 1}},
        {15, {5, 0, 10}, {1, 0, 0}}, {20, {10, 0, 10}, {1, 0, 0}},   {99, {10, 0, 10}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 p = path.pointAt(c.along), d = path.directionAt(c.along);
        EXPECT_NEAR(glm::length(p - c.point), 0, 1e-4f) << "along " << c.along;
        EXPECT_NEAR(glm::length(d - c.direction), 0, 1e-4f) << "along " << c.along;
    }
}

TEST(AutopilotPath, SteersTowardsThePathOnEitherSide) {
    // Beside a straight northward path, facing north: a positive axis turns right.
    for (const float side : {-3.0f, 3.0f}) {
        PathFollower path({{0, 0, 0}, {0, 0, 200}}, DriveLimits{});
        const DriveCommand cmd = path.update({side, 0, 10}, {0, 0, 1}, 8);
        EXPECT_EQ(std::signbit(cmd.steer), side > 0) << "bus " << side << " m east of the path";
        EXPECT_NEAR(cmd.crossTrackError, side, 1e-3f);
    }
}

TEST(AutopilotPath, SlowsForTheCornerAndComesToRestAtTheEnd) {
    const DriveLimits limits;
    PathFollower path(cornerPath(), limits);
    const float straight = path.update({0, 0, 10}, {0, 0, 1}, limits.cruiseSpeed).targetSpeed;
    EXPECT_FLOAT_EQ(straight, limits.cruiseSpeed);
    // Just before the arc the plan is down near what 1.6 m/s^2 allows on 15 m.
    const float beforeCorner = path.update({0, 0, 97}, {0, 0, 1}, limits.cruiseSpeed).targetSpeed;
    EXPECT_LT(beforeCorner, 7.0f);
    EXPECT_GT(beforeCorner, 3.0f);
    // Near the end the plan falls towards rest.
    const DriveCommand end = path.update({110, 0, 115}, {1, 0, 0}, 3);
    EXPECT_NEAR(end.distanceToEnd, 5, 0.5f);
    EXPECT_LT(end.targetSpeed, 4.5f);
}

TEST(AutopilotPath, KeepsInsideRightHandBendsOnly) {
    constexpr float kReach = 8.7f, kMaxShift = 1.2f;  // a 12 m bus's nose ahead of its rear axle
    const std::vector<Vec3> right = cornerPath();
    std::vector<Vec3> left = right;
    for (Vec3& p : left) p.x = -p.x;  // the mirror image turns left
    const Vec3 centre(15, 0, 100);    // of the right-hand arc
    const std::vector<Vec3> shifted = shiftIntoRightBends(right, kReach, kMaxShift);
    ASSERT_EQ(shifted.size(), right.size());
    for (size_t i = 0; i < right.size(); ++i) {
        const float moved = glm::length(shifted[i] - right[i]);
        EXPECT_LE(moved, kMaxShift + 1e-4f) << "point " << i;
        // Well before and after the bend the lane stays where it is.
        if (right[i].z < 85 || right[i].x > 30) {
            EXPECT_FLOAT_EQ(moved, 0) << "point " << i;
        }
    }
    // In the middle of the arc the lane moves towards the bend's centre.
    const size_t middle = 21 + 4;  // 50 degrees round
    EXPECT_NEAR(glm::length(shifted[middle] - centre), 15 - kMaxShift, 0.05f);
    EXPECT_EQ(shiftIntoRightBends(left, kReach, kMaxShift), left);
}

TEST(AutopilotPath, FarOffThePathItCreepsBackInsteadOfCircling) {
    PathFollower path({{0, 0, 0}, {0, 0, 300}}, DriveLimits{});
    const DriveCommand cmd = path.update({-20, 0, 50}, {0, 0, 1}, 10);
    EXPECT_GT(cmd.steer, 0);       // back to the right, towards the path
    EXPECT_LT(cmd.steer, 1);       // a goal far enough ahead to reach without full lock
    EXPECT_LE(cmd.targetSpeed, 2.5f);
    EXPECT_FLOAT_EQ(path.distanceTo({-20, 0, 50}), 20);
}

}  // namespace
}  // namespace cb
