// Builds the player bus models and the chase camera they share.
//
// buildBus makes one complete bus from the model table (bus/bus_models.h): an
// INACTIVE root tagged "Player" carrying SimpleCarController (every scene field
// set), PlayerAudio and a Rigidbody; the three walking points of boarding
// passengers as its first three children; wheels on physics wheels; seats, door
// leaves, lamps, destination signs; the cab, mirror and map cameras; and its own
// HUD under the root, so the HUD shows only while that bus is live.
#pragma once

#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace cb {

struct BusParts {
    GameObject* root = nullptr;
    Text* onTabela = nullptr;   // front destination sign (world-space)
    Text* arkaTabela = nullptr; // back destination sign
    Text* yanTabela = nullptr;  // side destination sign
    Text* gpsText = nullptr;    // the GPS line of the HUD
    GameObject* cabCamera = nullptr;
    GameObject* mirror = nullptr;  // the mirror camera
    GameObject* mirrors = nullptr; // what the graphics settings switch: the mirror camera's group
    GameObject* hudRoot = nullptr;
};

// The one chase camera of a scene: top level, with CameraFollow and a Camera.
GameObject& buildChaseCamera(Scene& scene);
// One bus of model `busIndex` (0..5), inactive, wired to `chaseCamera`.
BusParts buildBus(Scene& scene, int busIndex, GameObject& chaseCamera);

}  // namespace cb
