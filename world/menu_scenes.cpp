// Placeholder builders until the menu screens land.
#include "platform/scene.h"
#include "world/scene_builders.h"

namespace cb {

void buildBootstrapScene(Scene&) {}
void buildMainMenuScene(Scene&) {}
void buildLoadingScene(Scene&) {}
void buildGarageScene(Scene&) {}
void buildCareerScene(Scene&) {}

}  // namespace cb
