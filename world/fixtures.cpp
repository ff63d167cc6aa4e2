// Placeholder fixture builders; each owner replaces its own.
#include "platform/scene.h"
#include "world/scene_builders.h"

namespace cb {

void buildTestGroundScene(Scene&) {}
void buildOneStopScene(Scene&) {}
void buildTrafficLoopScene(Scene&) {}

}  // namespace cb
