// The running executable's build id: the linker's hash of its contents, so two
// builds of different code never share one. Files derived from the program's
// own code (the generated city kept between runs) are keyed on it.
#pragma once

#include <string>

namespace cb {

// Hex digits of the executable's GNU build id; empty when it has none.
std::string executableBuildId();

}  // namespace cb
