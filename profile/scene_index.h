// The game's six scenes by build index: the screens load one another by these,
// so they sit below every folder that switches scenes (world/ builds them).
#pragma once

namespace cb {

enum SceneIndex : int {
    kSceneBootstrap = 0,
    kSceneMainMenu = 1,
    kSceneLoading = 2,
    kSceneDriving = 3,
    kSceneGarage = 4,
    kSceneCareer = 5,
};

}  // namespace cb
