#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Listening to what the mixer or the disk driver wrote: the two ears apart, a band of them (the
// footsteps' thump lives low, the drip high), levels over stretches of time, and where sounds
// begin.
namespace soundtest {

inline constexpr int kRate = 48000;

struct Ears {
    std::vector<float> left, right;
    double seconds() const { return static_cast<double>(left.size()) / kRate; }
    void Append(const float* interleaved, int frames) {
        for (int f = 0; f < frames; ++f) {
            left.push_back(interleaved[2 * f]);
            right.push_back(interleaved[2 * f + 1]);
        }
    }
    std::vector<float> Both() const {
        std::vector<float> m(left.size());
        for (std::size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (left[i] + right[i]);
        return m;
    }
};

// Two one-pole stages: below `hz`, or above it.
inline std::vector<float> Below(const std::vector<float>& s, float hz) {
    const float a = 1 - std::exp(-6.2831853f * hz / kRate);
    std::vector<float> out(s.size());
    float y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        y1 += a * (s[i] - y1);
        y2 += a * (y1 - y2);
        out[i] = y2;
    }
    return out;
}
inline std::vector<float> Above(const std::vector<float>& s, float hz) {
    std::vector<float> low = Below(s, hz);
    for (std::size_t i = 0; i < s.size(); ++i) low[i] = s[i] - low[i];
    return low;
}

inline std::size_t At(double seconds, std::size_t size) {
    return std::min(size, static_cast<std::size_t>(std::max(0.0, seconds) * kRate));
}

inline float Rms(const std::vector<float>& s, double from, double to) {
    const std::size_t a = At(from, s.size()), b = At(to, s.size());
    if (b <= a) return 0;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(b - a)));
}

inline float Db(float a, float b) { return 20 * std::log10(std::max(a, 1e-9f) / std::max(b, 1e-9f)); }

// The level of each 10 ms stretch.
inline std::vector<float> Envelope(const std::vector<float>& s) {
    constexpr double kWindow = 0.01;
    std::vector<float> env;
    for (double t = 0; t + kWindow <= static_cast<double>(s.size()) / kRate; t += kWindow)
        env.push_back(Rms(s, t, t + kWindow));
    return env;
}

// When sounds begin: the times (seconds) at which the 10 ms level rises over `threshold` after
// at least `quiet` seconds under it.
inline std::vector<double> Onsets(const std::vector<float>& s, float threshold, double quiet = 0.1) {
    const std::vector<float> env = Envelope(s);
    std::vector<double> out;
    double under = quiet;
    for (std::size_t i = 0; i < env.size(); ++i) {
        if (env[i] > threshold) {
            if (under >= quiet) out.push_back(static_cast<double>(i) * 0.01);
            under = 0;
        } else {
            under += 0.01;
        }
    }
    return out;
}

}  // namespace soundtest
