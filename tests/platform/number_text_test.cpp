// The default decimal text form of a number, on a table of values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/number_text.h"

namespace cb {
namespace {

TEST(NumberText, FloatsPrintInTheDefaultDecimalForm) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},           {-0.0f, "0"},          {1.0f, "1"},          {-1.0f, "-1"},
        {0.5f, "0.5"},         {20.0f, "20"},         {12000.0f, "12000"},  {-250.0f, "-250"},
        {0.1f, "0.1"},         {1.0f / 3.0f, "0.3333333"}, {2.5f, "2.5"},   {123.456f, "123.456"},
        {1234567.0f, "1234567"}, {9999999.0f, "9999999"}, {16777216.0f, "1.677722E+07"},
        {1e7f, "1E+07"},       {1e-5f, "1E-05"},      {0.0001f, "0.0001"},  {1.5e-7f, "1.5E-07"},
        {3.4028235e38f, "3.402823E+38"}, {inf, "Infinity"}, {-inf, "-Infinity"},
        {std::nanf(""), "NaN"}, {12.34f * 5, "61.7"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(numberText(value), text) << "value " << double(value);
}

// A value exactly halfway at the seventh significant digit rounds away from zero,
// whichever way round-to-even would go; values just off halfway round to nearest.
TEST(NumberText, ExactHalfwayValuesRoundAwayFromZero) {
    const std::pair<float, const char*> cases[] = {
        {2988930.5f, "2988931"},     {-2988930.5f, "-2988931"},   {1234566.5f, "1234567"},
        {1234567.5f, "1234568"},     {12345665.0f, "1.234567E+07"}, {-12345665.0f, "-1.234567E+07"},
        {9999999.5f, "1E+07"},       {0.5f, "0.5"},               {1234566.25f, "1234566"},
        {1234566.75f, "1234567"},    {12345675.0f, "1.234568E+07"}, {100000.046875f, "100000"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(numberText(value), text) << "value " << double(value);
}

TEST(NumberText, IntegersPrintInPlainDecimal) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"}, {-7, "-7"}, {16777217, "16777217"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(numberText(value), text);
}

}  // namespace
}  // namespace cb
