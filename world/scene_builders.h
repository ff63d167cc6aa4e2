// Builders of the game's scenes and of the fixture scenes that tests, benchmarks
// and automation scripts share. Each fills an empty Scene; the engine brings the
// objects to life after the builder returns.
#pragma once

namespace cb {

class Scene;

void buildBootstrapScene(Scene& scene);  // 0
void buildMainMenuScene(Scene& scene);   // 1
void buildLoadingScene(Scene& scene);    // 2
void buildDrivingScene(Scene& scene);    // 3
void buildGarageScene(Scene& scene);     // 4
void buildCareerScene(Scene& scene);     // 5

// Fixture scenes, by build index.
enum FixtureIndex : int {
    kFixtureTestGround = 100,  // flat ground and one bus (bus index 0) at the origin, facing +z
    kFixtureOneStop = 101,     // the test ground with one boarding stop and a finish ahead
    kFixtureTrafficLoop = 102, // a closed traffic loop with one light group and a car pool
};

void buildTestGroundScene(Scene& scene);
void buildOneStopScene(Scene& scene);
void buildTrafficLoopScene(Scene& scene);

}  // namespace cb
