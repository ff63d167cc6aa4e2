// The builders of the game's six scenes (see profile/scene_index.h), each built in
// code, registered with the engine.
#pragma once

#include "profile/scene_index.h"

namespace cb {

class Engine;

// Registers the builders of all six scenes with the engine.
void registerGameScenes(Engine& engine);

}  // namespace cb
