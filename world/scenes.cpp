/*
 * Pairs each scene index with the function that fills that scene; only the functions are handed to
 * the engine, and none is called here.
 */
#include "world/scenes.h"

#include "platform/core/engine.h"
#include "world/scene_builders.h"

namespace cb {

void registerGameScenes(Engine& engine) {
    engine.registerScene(kSceneBootstrap, buildBootstrapScene);
    engine.registerScene(kSceneMainMenu, buildMainMenuScene);
    engine.registerScene(kSceneLoading, buildLoadingScene);
    engine.registerScene(kSceneDriving, buildDrivingScene);
    engine.registerScene(kSceneGarage, buildGarageScene);
    engine.registerScene(kSceneCareer, buildCareerScene);
    // The fixture scenes go into the same registry as the game's own, under indices 100 to 102.
    engine.registerScene(kFixtureTestGround, buildTestGroundScene);
    engine.registerScene(kFixtureOneStop, buildOneStopScene);
    engine.registerScene(kFixtureTrafficLoop, buildTrafficLoopScene);
}

}  // namespace cb
