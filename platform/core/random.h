// The run's one seeded random generator.
//
// range(int a, int b): uniform over [a, b), b excluded. When b <= a there is
// nothing to draw and the result is a: range(1, 1) and range(1, 0) both give 1.
// range(float a, float b): uniform over [a, b], both ends included (a > b swaps).
#pragma once

#include <cstdint>

namespace cb {

class Random {
public:
    explicit Random(uint64_t seed = 0) { reseed(seed); }
    void reseed(uint64_t seed);
    int range(int a, int b);
    float range(float a, float b);
    uint64_t next();  // 64 random bits

private:
    uint64_t s_[4]{};
};

}  // namespace cb
