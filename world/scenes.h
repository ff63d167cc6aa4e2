// The game's six scenes by build index, each built in code.
#pragma once

namespace cb {

class Engine;

enum SceneIndex : int {
    kSceneBootstrap = 0,
    kSceneMainMenu = 1,
    kSceneLoading = 2,
    kSceneDriving = 3,
    kSceneGarage = 4,
    kSceneCareer = 5,
};

// Registers the builders of all six scenes with the engine.
void registerGameScenes(Engine& engine);

}  // namespace cb
