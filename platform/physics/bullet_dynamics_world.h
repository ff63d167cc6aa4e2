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
//
// A kinematic body's velocity is worked out from its move, and the angle of the
// turn between two poses is the costly part of Bullet's step for a street of
// traffic. Only the solver (a body in contact) and whoever asks for the velocity
// need it: each step's moves are kept, and a body's velocity is worked out from
// its move when first asked for, exactly as Bullet would have at the step's start.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace cb {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Adds an object Bullet's step never moves to the broadphase only.
    void addFixedObject(btCollisionObject& object, int group, int mask);
    // Removes any collision object, fixed ones included.
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;

    // Gives a kinematic body the velocity of its last move, if that is still to be
    // worked out; does nothing for any other body.
    void settleVelocity(const btRigidBody& body);

protected:
    void saveKinematicState(btScalar timeStep) override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    // A kinematic body's move in the last step, its velocity not yet worked out.
    struct Move {
        btRigidBody* body;
        btTransform from;
        btTransform to;
    };
    static bool movesItself(const btRigidBody& body);
    void settle(size_t index);
    std::vector<Move> moves_;
    btScalar moveStep_ = 0;  // the step the moves were made in
};

}  // namespace cb
