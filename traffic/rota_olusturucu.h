// A traffic path: the path object's children are its waypoints, driven in order
// as a closed loop (the last waypoint leads back to the first).
//
// The waypoint list is built once, when the scene's paths are made (there is no
// editor to rebuild it while the game runs); the debug overlay rebuilds it the same
// way before it draws the path.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace cb {

// What the debug overlay draws for a path: lines between consecutive waypoints and
// small wire spheres at every waypoint but the first. The closing segment back to
// waypoint 0 is not drawn, although cars drive it.
struct PathGizmo {
    static constexpr float kSphereRadius = 0.3f;  // metres
    Color color;
    std::vector<std::pair<Vec3, Vec3>> segments;  // world positions
    std::vector<Vec3> spheres;                    // centres, world positions
};

class RotaOlusturucu final : public Component {
    CB_COMPONENT(RotaOlusturucu)
public:
    Color rotaRengi{1, 0, 0, 1};
    RefList<GameObject> rotaObjeleri;  // waypoints in driving order
    RefList<GameObject> theArray;      // the active subtree at the last rebuild, path object first

    void inspect(Inspector& in) override;

    // Every active object of the path's subtree, depth first, the path object left out.
    void rebuildWaypoints();
    // Rebuilds the list, then describes the overlay of the rebuilt list.
    PathGizmo drawGizmos();
};

}  // namespace cb
