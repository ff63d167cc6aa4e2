#include "platform/core/math.h"

#include <cmath>
#include <limits>

namespace cb {

Quat fromEuler(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {

float wrapDegrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    return w >= 360.0f ? 0.0f : w;
}

}  // namespace

Vec3 toEuler(Quat q) {
    // Rotation matrix of qy * qx * qz; pull the angles out of its columns.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]. Forward column is m[2], up column m[1], right column m[0].
    const float sx = -m[2][1];  // sin(x) = -R(1,2)
    float x, y, z;
    if (std::fabs(sx) < 0.9999995f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: looking straight up or down; fold z into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

float squareBelow(float root) {
    // The rounded root never goes down as its argument grows: step to the edge.
    float square = root * root;
    while (square > 0 && std::sqrt(square) >= root) square = std::nextafter(square, 0.0f);
    while (std::sqrt(square) < root) square = std::nextafter(square, std::numeric_limits<float>::max());
    return square;
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);  // forward parallel to up
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::quat_cast(m);
}

}  // namespace cb
