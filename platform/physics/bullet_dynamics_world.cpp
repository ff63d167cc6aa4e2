#include "platform/physics/bullet_dynamics_world.h"

namespace cb {

void DynamicsWorld::addFixedObject(btCollisionObject& object, int group, int mask) {
    btVector3 low, high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    object.setWorldArrayIndex(-1);
    object.setBroadphaseHandle(getBroadphase()->createProxy(low, high, object.getCollisionShape()->getShapeType(),
                                                            &object, group, mask, getDispatcher()));
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (object->getWorldArrayIndex() >= 0 || !proxy) {
        btDiscreteDynamicsWorld::removeCollisionObject(object);
        return;
    }
    // Destroying the proxy removes its pairs, freeing their algorithms on the way:
    // cleaning them first would walk every pair of the world once more.
    getBroadphase()->destroyProxy(proxy, getDispatcher());
    object->setBroadphaseHandle(nullptr);
}

}  // namespace cb
