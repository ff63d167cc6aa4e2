// The steering axis as every device sets it: clamped to -1..1, and a value that is
// not a number leaves it where it was.
#include <gtest/gtest.h>

#include <limits>

#include "platform/input/input.h"

namespace cb {
namespace {

TEST(InputAxis, ValuesAreClampedAndNaNIsIgnored) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = {
        {0.25f, 0.25f}, {-1, -1}, {1.5f, 1}, {-2, -1}, {kInf, 1}, {-kInf, -1}, {kNaN, 0.5f}, {-kNaN, 0.5f},
    };
    for (auto [value, read] : cases) {
        Input input;
        input.setAxis("Horizontal", 0.5f);
        input.setAxis("Horizontal", value);
        EXPECT_EQ(input.axis("Horizontal"), read) << value;
    }
    Input fresh;
    fresh.setAxis("Horizontal", kNaN);
    EXPECT_EQ(fresh.axis("Horizontal"), 0) << "an axis never set reads centred";
}

}  // namespace
}  // namespace cb
