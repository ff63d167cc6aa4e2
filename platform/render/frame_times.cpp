/*
 * Keeps a sliding window of frame times with a running total, from which the mean frame rate and a
 * high percentile are worked out on request.
 */
#include "platform/render/frame_times.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cb {

void FrameTimes::add(float frameMs) {
    frames_.push_back(frameMs);
    totalMs_ += frameMs;
    // Keep at least one frame, however long it was.
    while (frames_.size() > 1 && totalMs_ - frames_.front() >= spanMs_) {
        totalMs_ -= frames_.front();
        frames_.pop_front();
    }
}

float FrameTimes::fps() const { return totalMs_ > 0 ? float(double(frames_.size()) * 1000.0 / totalMs_) : 0; }

float FrameTimes::p99Ms() const {
    if (frames_.empty()) return 0;
    std::vector<float> sorted(frames_.begin(), frames_.end());
    // Nearest rank, counted from zero: 180 frames give ceil(178.2) - 1 = 178, the second longest.
    const size_t k = size_t(std::ceil(0.99 * double(sorted.size()))) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(k), sorted.end());
    return sorted[k];
}

}  // namespace cb
