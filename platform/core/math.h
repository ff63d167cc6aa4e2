// Vector, rotation and colour types of the engine, and the Euler-angle convention.
//
// Angles are degrees. Euler angles (x, y, z) apply z first, then x, then y
// (q = qy * qx * qz), y up, forward +z: a yaw of 90 degrees faces +x. The numbers
// are the same as those of a left-handed engine using this convention.
#pragma once

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/glm.hpp>

namespace cb {

using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

// Rotation from Euler angles in degrees.
Quat fromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 toEuler(Quat q);
// Rotation whose forward (+z) axis points along `forward`, keeping `up` as close as possible.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

inline Vec3 forwardOf(Quat q) { return q * Vec3(0, 0, 1); }
inline Vec3 upOf(Quat q) { return q * Vec3(0, 1, 0); }

// Heading in degrees of a ground direction (its height ignored): 0 faces +z, 90
// faces +x. It divides by one degree's radians where glm::degrees would multiply by
// the reciprocal: the two differ in the last bit for about one angle in twenty, and
// the city's kerbs and every autopilot trip are made with the division.
inline float headingOf(Vec3 direction) { return std::atan2(direction.x, direction.z) / glm::radians(1.0f); }

// The smallest square whose root is not below `root` (>= 0): a squared length
// below it is exactly a length below `root`, as the rounded square root would say,
// so hot loops can compare squares without taking roots or changing any answer.
float squareBelow(float root);

// Whether the rounded root of `square` is not below `length` for certain: a running
// minimum skips taking the root of what cannot be nearer. The margin is far wider
// than any rounding, and doubles keep tiny lengths' squares exact.
inline bool clearlyFarther(float square, float length) {
    return double(square) > double(length) * double(length) * 1.0001;
}

// Metres between two points seen from above (heights ignored). City coordinates
// are a few kilometres, so no overflow guard (std::hypot, which is slow) is needed.
inline float groundDistance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace cb
