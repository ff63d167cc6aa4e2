#include "platform/physics/bullet_dynamics_world.h"

#include <LinearMath/btTransformUtil.h>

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

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    // It keeps its velocity out of the world, as it would have had it.
    settleVelocity(*body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

// The bodies Bullet's own kinematic pass takes.
bool DynamicsWorld::movesItself(const btRigidBody& body) {
    return body.isKinematicObject() && body.getActivationState() != ISLAND_SLEEPING;
}

void DynamicsWorld::settle(size_t index) {
    Move& move = moves_[index];
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(move.from, move.to, moveStep_, linear, angular);
    move.body->setLinearVelocity(linear);
    move.body->setAngularVelocity(angular);
    move.body->setInterpolationLinearVelocity(linear);
    move.body->setInterpolationAngularVelocity(angular);
    move = moves_.back();
    moves_.pop_back();
}

void DynamicsWorld::settleVelocity(const btRigidBody& body) {
    for (size_t i = 0; i < moves_.size(); ++i)
        if (moves_[i].body == &body) {
            settle(i);
            return;
        }
}

// Bullet's pass, the velocities left for later. A move still pending from the
// step before is overtaken by this step's, unless its body sits this one out.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    if (timeStep == 0) return;
    for (size_t i = moves_.size(); i-- > 0;)
        if (!movesItself(*moves_[i].body)) settle(i);
    moves_.clear();
    moveStep_ = timeStep;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || !movesItself(*body)) continue;
        moves_.push_back({body, body->getInterpolationWorldTransform(), btTransform::getIdentity()});
        if (btMotionState* motion = body->getMotionState()) motion->getWorldTransform(body->getWorldTransform());
    }
    // The new poses are read back once all are written: reading each right after
    // its motion state wrote it would wait on the stores.
    for (Move& move : moves_) {
        move.to = move.body->getWorldTransform();
        move.body->setInterpolationWorldTransform(move.to);
    }
}

// The solver reads the velocities of the bodies in contact or in a constraint.
void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    for (int i = 0; i < m_constraints.size() && !moves_.empty(); ++i) {
        settleVelocity(m_constraints[i]->getRigidBodyA());
        settleVelocity(m_constraints[i]->getRigidBodyB());
    }
    btDispatcher& dispatcher = *getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds() && !moves_.empty(); ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        for (const btCollisionObject* object : {m.getBody0(), m.getBody1()})
            if (const btRigidBody* body = btRigidBody::upcast(object)) settleVelocity(*body);
    }
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

}  // namespace cb
