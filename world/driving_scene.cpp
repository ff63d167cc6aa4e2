// Placeholder builder until the driving scene lands.
#include "platform/scene.h"
#include "world/scene_builders.h"

namespace cb {

void buildDrivingScene(Scene&) {}

}  // namespace cb
