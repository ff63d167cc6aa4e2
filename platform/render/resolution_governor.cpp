#include "platform/render/resolution_governor.h"

#include <algorithm>
#include <cmath>

namespace cb {

ResolutionGovernor::ResolutionGovernor(float startScale, GovernorConfig config)
    : config_(config), scale_(0) {
    scale_ = snapped(startScale);
    frames_.reserve(size_t(std::max(1, config_.window)));
}

float ResolutionGovernor::snapped(float scale) const {
    // Round to whole steps first, so that float noise never costs a step.
    const float steps = std::floor(scale / config_.step + 1e-3f);
    return std::clamp(steps * config_.step, config_.minScale, config_.maxScale);
}

float ResolutionGovernor::addFrame(float frameMs) {
    frames_.push_back(frameMs);
    if (int(frames_.size()) >= config_.window) {
        scale_ = judge();
        frames_.clear();  // the next window is measured at the new scale
    }
    return scale_;
}

float ResolutionGovernor::judge() {
    const size_t k = std::min(frames_.size() - 1, size_t(std::ceil(config_.percentile * float(frames_.size())) - 1));
    std::nth_element(frames_.begin(), frames_.begin() + std::ptrdiff_t(k), frames_.end());
    const float ms = std::max(frames_[k], 0.01f);
    if (ms > config_.budgetMs) {
        // The scale whose pixels should fit the budget, at least one step down.
        const float fit = snapped(scale_ * std::sqrt(config_.riseHeadroom * config_.budgetMs / ms));
        return std::min(fit, snapped(scale_ - config_.step));
    }
    const float up = snapped(scale_ + config_.step);
    const float predicted = ms * (up / scale_) * (up / scale_);
    return predicted <= config_.riseHeadroom * config_.budgetMs ? up : scale_;
}

}  // namespace cb
