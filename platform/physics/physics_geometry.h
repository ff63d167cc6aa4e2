// Exact box tests for the Bullet world's hot paths (private to platform/): ray
// against oriented box, and oriented box against oriented box. Bullet's general
// narrow phase computes full contact manifolds, which triggers and sensor rays
// do not need. Also resizing a box shape in place and its broadphase bounds.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace cb {

struct OrientedBox {
    btTransform frame;       // centre and rotation, world space
    btVector3 halfExtents;   // metres
};

// Entry distance as a fraction of from->to in [0, 1], and the outward normal of
// the face entered. False when the segment misses or starts inside the box.
bool rayEntersBox(const OrientedBox& box, const btVector3& from, const btVector3& to, btScalar& fraction,
                  btVector3& normal);

// True when some part of the segment lies in the box grown by `pad` metres on
// every side (a segment starting inside counts).
bool segmentMeetsBox(const OrientedBox& box, const btVector3& from, const btVector3& to, btScalar pad = 0);

// True when the boxes overlap with some depth (touching faces do not count).
bool boxesOverlap(const OrientedBox& a, const OrientedBox& b);

// Leaves `shape` exactly as btBoxShape(halfExtents) would be made, cheaply when
// its margin stays as it is: a car's trigger box is resized whenever its turn
// rounds its scale.
void resizeBox(btBoxShape& shape, const btVector3& halfExtents);

// The broadphase bounds Bullet's updateSingleAabb gives an object of this box
// shape, without its virtual calls. False where Bullet would not take them (a
// moving object of absurd size), which it handles itself.
bool boxBroadphaseBounds(const btCollisionObject& object, const btBoxShape& shape, btVector3& low, btVector3& high);

}  // namespace cb
