// Ground bounds of the path ahead: the rectangle around two sets of points is the
// one their points give, whichever set is empty.
#include <gtest/gtest.h>

#include <vector>

#include "app/autopilot_geometry.h"

namespace cb {
namespace {

GroundBounds around(const std::vector<Vec3>& points) {
    GroundBounds b;
    for (Vec3 p : points) b.add(p);
    return b;
}

TEST(GroundBounds, JoiningTwoIsBoundingAllTheirPoints) {
    struct Case {
        std::vector<Vec3> first, second;
    };
    const std::vector<Case> cases = {
        {{{1, 0, 2}, {-3, 5, 4}}, {{2, -1, -6}}},
        {{}, {{-2, 0, 3}, {4, 0, -1}}},    // an empty first takes the second's
        {{{-2, 0, 3}, {4, 0, -1}}, {}},    // an empty second changes nothing
        {{}, {}},                          // still empty: no point is near it
        {{{0, 0, 0}}, {{0, 0, 0}}},
    };
    for (const Case& c : cases) {
        GroundBounds joined = around(c.first);
        joined.add(around(c.second));
        std::vector<Vec3> all = c.first;
        all.insert(all.end(), c.second.begin(), c.second.end());
        const GroundBounds expected = around(all);
        EXPECT_EQ(joined.x0, expected.x0);
        EXPECT_EQ(joined.z0, expected.z0);
        EXPECT_EQ(joined.x1, expected.x1);
        EXPECT_EQ(joined.z1, expected.z1);
        for (Vec3 probe : {Vec3(0, 0, 0), Vec3(10, 0, -10), Vec3(-5, 0, 5)})
            EXPECT_EQ(joined.squaredDistanceTo(probe), expected.squaredDistanceTo(probe));
    }
}

}  // namespace
}  // namespace cb
