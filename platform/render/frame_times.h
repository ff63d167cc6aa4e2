// The frame times of the last few seconds, for the on-screen readout: frames a
// second and the 99th percentile frame time over that span.
#pragma once

#include <deque>

namespace cb {

class FrameTimes {
public:
    explicit FrameTimes(float spanSeconds = 3) : spanMs_(spanSeconds * 1000) {}
    void add(float frameMs);
    float fps() const;
    float p99Ms() const;

private:
    float spanMs_;
    std::deque<float> frames_;  // oldest first, milliseconds
    double totalMs_ = 0;
};

}  // namespace cb
