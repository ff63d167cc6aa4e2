// The Bullet dynamics world behind BulletWorld (private to platform/).
//
// Bullet walks its list of collision objects several times a step (kinematic
// states, bounding boxes, simulation islands), and a city holds thousands of
// static boxes that take part in none of it: they never move on their own, never
// wake and never join an island. Fixed objects therefore live only in the
// broadphase, outside that list: pairs, contacts and ray casts see them as before,
// and the per-step walks touch only what can move. A fixed object that is placed
// again by hand needs updateSingleAabb, as any sleeping static object does; the
// triggers that ride on bodies are fixed objects placed by hand every step.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace cb {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Adds an object Bullet's step never moves to the broadphase only.
    void addFixedObject(btCollisionObject& object, int group, int mask);
    // Removes any collision object, fixed ones included.
    void removeCollisionObject(btCollisionObject* object) override;
};

}  // namespace cb
