// Dubins paths in the ground plane. The solver works in a counter-clockwise
// frame (X = x, Y = z, angle phi = 90 - heading), where a left turn is positive.
#include "world/road_dubins.h"

#include <array>
#include <cmath>
#include <numbers>

namespace cb {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDeg = std::numbers::pi / 180;

// Wraps into one turn from 0 up, also for negative angles: -pi/2 becomes 3pi/2. Arcs are only
// driven forwards, so their lengths must not be negative.
double mod2pi(double a) { return a - kTwoPi * std::floor(a / kTwoPi); }

struct Word {
    std::array<char, 3> kinds;
    std::array<double, 3> params;  // normalised: radians for arcs, metres / radius for straights
    bool valid = false;
};

// All six solvers work on a scaled problem: radius 1, start at the origin, goal at (d, 0), with a
// and b the start and goal angles against that line. Here p2 is the squared length of the
// straight. With d = 4 and a = b = 0 it is 2 + 16 - 2 = 16, giving arcs of 0 and a straight of 4.
Word lsl(double d, double a, double b) {
    const double sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    const double p2 = 2 + d * d - 2 * std::cos(a - b) + 2 * d * (sa - sb);
    if (p2 < 0) return {};
    const double t1 = std::atan2(cb - ca, d + sa - sb);
    return {{'L', 'S', 'L'}, {mod2pi(-a + t1), std::sqrt(p2), mod2pi(b - t1)}, true};
}

// The mirror image of lsl: the same formulas with the signs of a and b flipped.
Word rsr(double d, double a, double b) {
    const double sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    const double p2 = 2 + d * d - 2 * std::cos(a - b) + 2 * d * (sb - sa);
    if (p2 < 0) return {};
    const double t1 = std::atan2(ca - cb, d - sa + sb);
    return {{'R', 'S', 'R'}, {mod2pi(a - t1), std::sqrt(p2), mod2pi(-b + t1)}, true};
}

Word lsr(double d, double a, double b) {
    const double sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    const double p2 = -2 + d * d + 2 * std::cos(a - b) + 2 * d * (sa + sb);
    // The straight crosses between circles on opposite sides, so their centres must be at least
    // two radii apart; p2 is that distance squared minus 4, and below 0 this family has no path.
    if (p2 < 0) return {};
    const double p = std::sqrt(p2);
    const double t2 = std::atan2(-ca - cb, d + sa + sb) - std::atan2(-2.0, p);
    return {{'L', 'S', 'R'}, {mod2pi(-a + t2), p, mod2pi(-b + t2)}, true};
}

Word rsl(double d, double a, double b) {
    const double sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    const double p2 = d * d - 2 + 2 * std::cos(a - b) - 2 * d * (sa + sb);
    if (p2 < 0) return {};
    const double p = std::sqrt(p2);
    const double t2 = std::atan2(ca + cb, d - sa - sb) - std::atan2(2.0, p);
    return {{'R', 'S', 'L'}, {mod2pi(a - t2), p, mod2pi(b - t2)}, true};
}

Word rlr(double d, double a, double b) {
    const double sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    // The cosine follows from the distance D between the two outer circles' centres: c = 1 - D * D
    // / 8. Beyond D = 4 no middle circle can touch both, and c drops below -1.
    const double c = (6 - d * d + 2 * std::cos(a - b) + 2 * d * (sa - sb)) / 8;
    if (std::abs(c) > 1) return {};
    // Subtracting from a full turn picks the long way round the middle circle: c = 0 gives 3pi/2,
    // not pi/2.
    const double p = mod2pi(kTwoPi - std::acos(c));
    const double t = mod2pi(a - std::atan2(ca - cb, d - sa + sb) + p / 2);
    return {{'R', 'L', 'R'}, {t, p, mod2pi(a - b - t + p)}, true};
}

Word lrl(double d, double a, double b) {
    const double sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    const double c = (6 - d * d + 2 * std::cos(a - b) + 2 * d * (sb - sa)) / 8;
    if (std::abs(c) > 1) return {};
    const double p = mod2pi(kTwoPi - std::acos(c));
    const double t = mod2pi(-a - std::atan2(ca - cb, d + sa - sb) + p / 2);
    return {{'L', 'R', 'L'}, {t, p, mod2pi(b - a - t + p)}, true};
}

// Advances a pose by `length` metres of one piece; phi in radians (counter-clockwise frame).
void advance(double& x, double& y, double& phi, char kind, double length, double radius) {
    if (kind == 'S') {
        x += length * std::cos(phi);
        y += length * std::sin(phi);
        return;
    }
    const double turn = (kind == 'L' ? 1 : -1) * length / radius;
    const double side = kind == 'L' ? 1 : -1;
    // The turning centre lies one radius to the left or right and must be taken before phi
    // changes. From the origin with phi = 0, a left arc of radius 10 and length 5pi has its centre
    // at (0, 10) and ends at (10, 10) with phi = pi/2.
    const double cx = x - side * radius * std::sin(phi), cy = y + side * radius * std::cos(phi);
    phi += turn;
    x = cx + side * radius * std::sin(phi);
    y = cy - side * radius * std::cos(phi);
}

GroundPose toGround(double x, double y, double phi) {
    return {float(x), float(y), float(std::remainder(90 - phi / kDeg, 360.0))};
}

// Where the path ends when its pieces are laid out; used to reject numerically
// unsound solutions.
GroundPose endOf(const DubinsPath& p) { return dubinsPoseAt(p, p.length); }

// Comparing through headingDelta makes 359.9 and -0.1 degrees count as equal.
bool closeTo(GroundPose a, GroundPose b) {
    return std::hypot(a.x - b.x, a.z - b.z) < 0.05f && std::abs(headingDelta(a.heading, b.heading)) < 0.5f;
}

}  // namespace

float headingDelta(float from, float to) {
    // The remainder takes the short way round: from 350 to 10 gives 20, not -340. It may return
    // -180, which is moved to 180 so that a half turn has one value.
    float d = std::remainder(to - from, 360.0f);
    if (d <= -180) d += 360;
    return d;
}

DubinsPath shortestDubins(GroundPose from, GroundPose to, float radius) {
    const double dx = to.x - from.x, dy = to.z - from.z;
    // Dividing by the radius scales the problem to unit circles, so the radius must not be zero;
    // the results are multiplied back below.
    const double d = std::hypot(dx, dy) / radius;
    const double theta = d > 0 ? std::atan2(dy, dx) : 0;
    const double a = mod2pi((90 - from.heading) * kDeg - theta);
    const double b = mod2pi((90 - to.heading) * kDeg - theta);
    DubinsPath best;
    for (auto solve : {lsl, rsr, lsr, rsl, rlr, lrl}) {
        const Word w = solve(d, a, b);
        if (!w.valid) continue;
        DubinsPath p{true, 0, from, radius, {}, {}};
        for (int i = 0; i < 3; ++i) {
            p.kinds[i] = w.kinds[size_t(i)];
            p.lengths[i] = float(w.params[size_t(i)] * radius);
            p.length += p.lengths[i];
        }
        // A shorter candidate that misses the goal leaves best alone, so a longer family can still
        // win. On equal lengths the earlier family stays. If none passes, the result keeps valid =
        // false.
        if ((!best.valid || p.length < best.length) && closeTo(endOf(p), to)) best = p;
    }
    return best;
}

GroundPose dubinsPoseAt(const DubinsPath& path, float distance) {
    double x = path.start.x, y = path.start.z, phi = (90 - path.start.heading) * kDeg;
    double left = distance;
    // A distance of zero or less gives the start pose, and one beyond the path stops at its end
    // because the pieces run out.
    for (int i = 0; i < 3 && left > 0; ++i) {
        const double piece = std::min<double>(left, path.lengths[i]);
        advance(x, y, phi, path.kinds[i], piece, path.radius);
        left -= piece;
    }
    return toGround(x, y, phi);
}

std::vector<LaneSample> sampleDubins(const DubinsPath& path, float step) {
    std::vector<LaneSample> out;
    if (!path.valid) return out;
    out.push_back({path.start, 0});
    float base = 0;
    for (int i = 0; i < 3; ++i) {
        const float len = path.lengths[i];
        // Each piece is divided evenly: 6 m at a step of 2.5 gives 3 samples, 2 m apart. Pieces of
        // 0.1 mm or less add none.
        const int n = len > 1e-4f ? int(std::ceil(len / step)) : 0;
        const float curvature = path.kinds[i] == 'S' ? 0 : 1 / path.radius;
        // Counting from 1 avoids repeating the point where the previous piece ended. A joint thus
        // carries the curvature of the piece leading into it.
        for (int k = 1; k <= n; ++k) out.push_back({dubinsPoseAt(path, base + len * float(k) / float(n)), curvature});
        base += len;
    }
    return out;
}

}  // namespace cb
