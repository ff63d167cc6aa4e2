// The default decimal text form of a number, as every label and automation print
// shows it: a 32-bit float with up to 7 significant digits, whole values without a
// decimal point, exponent form outside that range ("1.677722E+07", "1E-05"),
// "NaN", "Infinity", "-Infinity"; integers in plain decimal.
#pragma once

#include <cstdint>
#include <string>

namespace cb {

std::string numberText(float value);
std::string numberText(int32_t value);

}  // namespace cb
