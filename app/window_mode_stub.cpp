// Stand-in until the window lands, so every other mode builds and runs.
#include <cstdio>

#include "app/window_mode.h"

namespace cb {

int runWindowed(Engine&, const Options&) {
    std::fputs("citybus: this build has no window yet; try --headless --script FILE\n", stderr);
    return 1;
}

}  // namespace cb
