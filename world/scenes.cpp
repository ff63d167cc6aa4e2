#include "world/scenes.h"

#include "platform/engine.h"
#include "platform/scene.h"

namespace cb {

void registerGameScenes(Engine& engine) {
    for (int index = kSceneBootstrap; index <= kSceneCareer; ++index)
        engine.registerScene(index, [](Scene&) {});
}

}  // namespace cb
