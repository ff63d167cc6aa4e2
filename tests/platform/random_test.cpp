// The run's random generator: both ranges hit their inclusive ends, the integer
// range never draws its excluded end, and an empty integer range gives its start.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/random.h"

namespace cb {
namespace {

TEST(Random, IntegerRangeCoversAToBMinusOneOnly) {
    Random rng(7);
    const std::pair<int, int> ranges[] = {{0, 2}, {1, 4}, {-3, 2}, {0, 11}};
    for (auto [a, b] : ranges) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(rng.range(a, b));
        EXPECT_EQ(*seen.begin(), a);
        EXPECT_EQ(*seen.rbegin(), b - 1) << "range(" << a << ", " << b << ")";
        EXPECT_EQ(seen.size(), size_t(b - a));
    }
}

TEST(Random, EmptyIntegerRangeGivesItsStartSoNoMoreAlightThanAreAboard) {
    Random rng(3);
    const std::pair<int, int> empty[] = {{1, 1}, {1, 0}, {3, 1}, {0, 0}, {-2, -5}};
    for (auto [a, b] : empty)
        for (int i = 0; i < 20; ++i) EXPECT_EQ(rng.range(a, b), a) << "range(" << a << ", " << b << ")";
    // The alighting count is range(1, aboard / 2): with one to three aboard the
    // range is empty, and the count drawn is 1, never more than are aboard.
    for (int aboard = 1; aboard <= 3; ++aboard)
        for (int i = 0; i < 20; ++i) EXPECT_EQ(rng.range(1, aboard / 2), 1) << aboard << " aboard";
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random rng(11);
    // A small range has few distinct draws, so both ends come up quickly.
    bool low = false, high = false;
    for (int i = 0; i < 5'000'000 && !(low && high); ++i) {
        const float v = rng.range(2.0f, 2.0000005f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 2.0000005f);
        low = low || v == 2.0f;
        high = high || v == 2.0000005f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
    EXPECT_EQ(rng.range(5.0f, 5.0f), 5.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        differs = differs || x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace cb
