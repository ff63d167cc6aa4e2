// Placeholder fixture builder; its owner replaces it.
#include "platform/scene.h"
#include "world/scene_builders.h"

namespace cb {

void buildTestGroundScene(Scene&) {}

}  // namespace cb
