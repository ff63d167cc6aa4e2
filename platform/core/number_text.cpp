#include "platform/core/number_text.h"

#include <cmath>
#include <cstdio>

namespace cb {

std::string numberText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // negative zero reads as 0 too
    // %G with 7 digits matches the general format: fixed notation for exponents
    // -5 to 6, exponent notation with at least two exponent digits otherwise, and
    // no trailing zeros.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", double(value));
    return buf;
}

std::string numberText(int32_t value) { return std::to_string(value); }

}  // namespace cb
