#include "platform/core/number_text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace cb {
namespace {

constexpr int kSignificantDigits = 7;

// True when the exact value lies exactly halfway between two numbers of seven
// significant digits. glibc prints the exact binary value, and a float's decimal
// expansion has at most 112 significant digits, so 120 lose nothing.
bool halfwayAtSevenDigits(double value) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.120e", std::fabs(value));
    // buf is "d.ddd...e+XX": the eighth significant digit sits after the point
    // and six more digits.
    const char* rest = buf + 2 + (kSignificantDigits - 1);
    if (*rest != '5') return false;
    for (const char* p = rest + 1; *p != 'e'; ++p)
        if (*p != '0') return false;
    return true;
}

}  // namespace

std::string numberText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // negative zero reads as 0 too
    double exact = value;
    // A tie rounds away from zero, where printf rounds it to even: nudging the
    // double one step outward turns the tie into a plain round-up.
    if (halfwayAtSevenDigits(exact))
        exact = std::nextafter(exact, exact > 0 ? std::numeric_limits<double>::infinity()
                                                : -std::numeric_limits<double>::infinity());
    // %G with 7 digits matches the general format: fixed notation for exponents
    // -5 to 6, exponent notation with at least two exponent digits otherwise, and
    // no trailing zeros.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", exact);
    return buf;
}

std::string numberText(int32_t value) { return std::to_string(value); }

}  // namespace cb
