#include <cstdio>

#include "platform/engine.h"
#include "world/scenes.h"

int main() {
    cb::Engine engine(cb::EngineConfig{}, cb::makeMemoryPrefs());
    cb::registerGameScenes(engine);
    engine.loadScene(cb::kSceneBootstrap);
    engine.runFrames(10);
    std::puts("citybus");
    return 0;
}
