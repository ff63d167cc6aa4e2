// Unit meshes shared by every builder: scale them with the object's transform.
// Each is created once per engine and kept with the shared assets.
#pragma once

#include "platform/core/engine.h"
#include "platform/render/render.h"

namespace cb {

Mesh& unitBox(Assets& assets);       // 1 x 1 x 1 m, centred on the origin
Mesh& unitCylinder(Assets& assets);  // 1 m across, 1 m tall along y, centred
Mesh& unitSphere(Assets& assets);    // 1 m across
Mesh& unitPlane(Assets& assets);     // 1 x 1 m in x-z, facing +y

// A renderer with a unit mesh on a new child object, scaled to `size` metres.
MeshRenderer& addShape(Scene& scene, GameObject& parent, Mesh& mesh, Material& material, Vec3 localPosition,
                       Vec3 size, Vec3 localEuler = Vec3(0), const char* name = "shape");

}  // namespace cb
