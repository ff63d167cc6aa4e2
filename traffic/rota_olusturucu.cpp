#include "traffic/rota_olusturucu.h"

namespace cb {

namespace {

// Active in its own right and under active parents within the path; works while the
// scene is still being built, before anything is active in the hierarchy.
void collectActive(GameObject& g, RefList<GameObject>& out) {
    if (!g.activeSelf()) return;
    out.push_back(&g);
    for (GameObject* c : g.children()) collectActive(*c, out);
}

}  // namespace

void RotaOlusturucu::inspect(Inspector& in) {
    in("rotaRengi", rotaRengi);
    in("rotaObjeleri", rotaObjeleri);
    in("theArray", theArray);
}

void RotaOlusturucu::rebuildWaypoints() {
    theArray.clear();
    collectActive(gameObject(), theArray);
    rotaObjeleri.clear();
    for (const Ref<GameObject>& g : theArray)
        if (g.get() != &gameObject()) rotaObjeleri.push_back(g);
}

PathGizmo RotaOlusturucu::drawGizmos() {
    PathGizmo gizmo;
    gizmo.color = rotaRengi;
    rebuildWaypoints();
    for (size_t i = 1; i < rotaObjeleri.size(); ++i) {
        const GameObject* from = rotaObjeleri[i - 1].get();
        const GameObject* to = rotaObjeleri[i].get();
        if (!from || !to) continue;
        gizmo.segments.emplace_back(from->position(), to->position());
        gizmo.spheres.push_back(to->position());
    }
    return gizmo;
}

}  // namespace cb
