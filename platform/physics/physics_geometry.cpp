#include "platform/physics/physics_geometry.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {

// Where the segment from->to runs inside the box: the fractions it enters and
// leaves at, and the axis and side of the face entered (axis -1 when it starts
// inside). False when it misses the box.
struct Clip {
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
};

bool clipToBox(const OrientedBox& box, const btVector3& from, const btVector3& to, Clip& clip) {
    const btTransform toLocal = box.frame.inverse();
    const btVector3 o = toLocal * from;
    const btVector3 d = toLocal.getBasis() * (to - from);
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar h = box.halfExtents[axis];
        if (std::abs(d[axis]) < btScalar(1e-9)) {
            if (std::abs(o[axis]) > h) return false;
            continue;
        }
        btScalar t0 = (-h - o[axis]) / d[axis];
        btScalar t1 = (h - o[axis]) / d[axis];
        btScalar sign = -1;  // entering through the -h face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > clip.enter) {
            clip.enter = t0;
            clip.axis = axis;
            clip.sign = sign;
        }
        clip.leave = std::min(clip.leave, t1);
        if (clip.enter > clip.leave) return false;
    }
    return true;
}

// Metres by which clipToBox may misjudge a box, ten times over, when it works
// with coordinates up to `reach` metres from the origin (float keeps about seven
// digits): a quicker test that rejects only boxes clear by more than this rejects
// none that clipToBox would accept.
btScalar roundingSlack(btScalar reach) { return 1e-3f + 1e-5f * reach; }

// Whether the box lies wholly behind the segment's start, clear of the plane
// across it by more than clipToBox's rounding: then the segment cannot enter it.
// Costs a fraction of clipToBox, and a car's sensor ray always has its own car
// behind it.
bool whollyBehind(const OrientedBox& box, const btVector3& from, const btVector3& to) {
    const btVector3 d = to - from;
    const btMatrix3x3& basis = box.frame.getBasis();
    const btVector3& centre = box.frame.getOrigin();
    btScalar ahead = (centre - from).dot(d);  // of the box's furthest point, times |d|
    for (int axis = 0; axis < 3; ++axis) ahead += box.halfExtents[axis] * std::abs(basis.getColumn(axis).dot(d));
    if (!(ahead < 0)) return false;
    btScalar reach = 0;
    for (int axis = 0; axis < 3; ++axis) reach = std::max({reach, std::abs(from[axis]), std::abs(centre[axis])});
    const btScalar slack = roundingSlack(reach);
    return ahead * ahead > slack * slack * d.length2();
}

}  // namespace

bool rayEntersBox(const OrientedBox& box, const btVector3& from, const btVector3& to, btScalar& fraction,
                  btVector3& normal) {
    Clip clip;
    if (whollyBehind(box, from, to)) return false;
    if (!clipToBox(box, from, to, clip) || clip.axis < 0) return false;  // missed, or starts inside
    fraction = clip.enter;
    btVector3 local(0, 0, 0);
    local[clip.axis] = clip.sign;
    normal = box.frame.getBasis() * local;
    return true;
}

bool segmentMeetsBox(const OrientedBox& box, const btVector3& from, const btVector3& to, btScalar pad) {
    Clip clip;
    const OrientedBox grown{box.frame, box.halfExtents + btVector3(pad, pad, pad)};
    return clipToBox(grown, from, to, clip);
}

// Separating axis test over the 15 axes of two oriented boxes.
bool boxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    // Boxes closer than this to touching count as apart on the face axes: faces
    // that merely touch are no overlap. Metres. (The edge axes keep the small
    // bias in absR, which keeps near-parallel edges from separating falsely.)
    constexpr btScalar kSlack = 1e-5f;
    const btMatrix3x3& ra = a.frame.getBasis();
    const btMatrix3x3& rb = b.frame.getBasis();
    btScalar r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
            absR[i][j] = std::abs(r[i][j]) + btScalar(1e-6);
        }
    const btVector3 d = b.frame.getOrigin() - a.frame.getOrigin();
    const btScalar t[3] = {d.dot(ra.getColumn(0)), d.dot(ra.getColumn(1)), d.dot(ra.getColumn(2))};
    const btVector3& ea = a.halfExtents;
    const btVector3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const btScalar rb2 = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) + kSlack >= ea[i] + rb2) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra2 = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) + kSlack >= ra2 + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra2 = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const btScalar rb2 = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra2 + rb2) return false;
        }
    }
    return true;
}

void resizeBox(btBoxShape& shape, const btVector3& halfExtents) {
    // A new box starts from the default margin and shrinks it to a tenth of its
    // smallest half extent where that is less; its dimensions are kept without it.
    const btScalar margin = shape.getMargin();
    if (margin != btScalar(CONVEX_DISTANCE_MARGIN) || btScalar(0.1f) * halfExtents[halfExtents.minAxis()] < margin ||
        shape.getLocalScaling() != btVector3(1, 1, 1)) {
        shape = btBoxShape(halfExtents);
        return;
    }
    shape.setImplicitShapeDimensions(halfExtents - btVector3(margin, margin, margin));
}

bool boxBroadphaseBounds(const btCollisionObject& object, const btBoxShape& shape, btVector3& low, btVector3& high) {
    btTransformAabb(shape.getHalfExtentsWithoutMargin(), shape.getMargin(), object.getWorldTransform(), low, high);
    // Bullet grows every box by the distance at which contacts are kept.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= threshold;
    high += threshold;
    return object.isStaticObject() || (high - low).length2() < btScalar(1e12);
}

}  // namespace cb
