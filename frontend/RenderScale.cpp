#include "frontend/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace frontend {

void RenderScale::Frame(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return;
    average_ = average_ < 0 ? seconds : average_ + (seconds - average_) * kWeight;
    if (++frames_ < kSettle) return;
    // The size the running cost says fits the aim: the cost goes with the pixels.
    const double fits = scale_ * std::sqrt(kAim * budget_ / std::max(average_, 1e-6));
    float next = scale_;
    if (average_ > kTooClose * budget_)
        next = std::min(static_cast<float>(std::floor(fits / kStep) * kStep), scale_ - kStep);
    else if (fits >= scale_ + kStep)
        next = scale_ + kStep;
    // On the steps' grid, so that going down and up again comes back to the same sizes.
    next = std::clamp(std::round(next / kStep) * kStep, kLowest, 1.0f);
    if (next == scale_) return;
    // What was measured was at the old size: the average starts again at the new one.
    scale_ = next;
    average_ = -1;
    frames_ = 0;
}

}  // namespace frontend
