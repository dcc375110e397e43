/*
 * Computes a small RGBA picture for each surface kind from hashed noise, with no image files. The
 * constructor walks the pixels of each kind and calls Shade, which blends two colours by a mix of
 * Fractal noise and patterns such as planks or blocks. Fractal sums layers of ValueNoise, which in
 * turn interpolates between Lattice values. The results are multipliers around 1, packed into
 * bytes at half strength.
 */
#include "frontend/SurfaceTextures.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

using Surface = engine::Renderer::Surface;

// A lattice of random values that wraps at `period` cells, so the picture tiles.
float Lattice(int x, int y, int period, std::uint32_t seed) {
    // The second remainder brings negative cells into range: with a period of 4, cell -1 becomes 3
    // and cell 4 becomes 0.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Flat at both 0 and 1, so neighbouring cells meet without a visible crease; 0.25 gives about
// 0.16.
float Smooth(float t) { return t * t * (3 - 2 * t); }

float ValueNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves from `firstPeriod` cells across, each twice as fine and half as strong; 0..1.
float Fractal(float u, float v, int firstPeriod, int octaves, std::uint32_t seed) {
    // Starting at 4 cells with 5 octaves, the layers have 4, 8, 16, 32 and 64 cells. Dividing by
    // the summed weights (1.9375 here) keeps the result in 0..1; at least one octave is needed, or
    // this divides zero by zero.
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(u, v, firstPeriod << o, seed + static_cast<std::uint32_t>(o) * 101u);
        weight += amp;
        amp *= 0.5f;
    }
    return sum / weight;
}

struct Rgb {
    float r, g, b;
};
Rgb operator*(Rgb c, float s) { return {c.r * s, c.g * s, c.b * s}; }
// The blend factor is not clamped: gravel can reach 1.2 and go a little past its bright end.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Each kind's two ends of colour (as multipliers around 1, so the object's colour still leads)
// and its grain.
Rgb Shade(Surface kind, float u, float v) {
    const float n = Fractal(u, v, 4, 5, static_cast<std::uint32_t>(kind) * 7919u);
    const float fine = Fractal(u, v, 32, 2, 31u + static_cast<std::uint32_t>(kind));
    switch (kind) {
        case Surface::Plain: return {1, 1, 1};
        case Surface::Ground: return Mix({0.75f, 0.68f, 0.6f}, {1.2f, 1.1f, 0.95f}, 0.7f * n + 0.3f * fine);
        case Surface::Grass: {
            // Scaling u down and v up makes 8 cells across and 64 down, so the noise is drawn out
            // into thin streaks along u.
            const float blades = Fractal(u * 0.5f, v * 4, 16, 3, 77u);
            return Mix({0.55f, 0.75f, 0.45f}, {1.15f, 1.3f, 0.9f}, 0.5f * n + 0.5f * blades);
        }
        case Surface::Gravel: {
            // Squaring darkens the middle values (0.5 becomes 0.25), so only the peaks stand out
            // as stones.
            const float stones = std::pow(Fractal(u, v, 24, 2, 5u), 2.0f);
            return Mix({0.6f, 0.6f, 0.62f}, {1.35f, 1.3f, 1.25f}, 0.4f * n + 0.8f * stones);
        }
        case Surface::Wall: {
            // Plaster: broad stains over a fine grain.
            const float stain = std::pow(n, 1.5f);
            return Mix({0.7f, 0.68f, 0.64f}, {1.12f, 1.1f, 1.05f}, 0.7f * (1 - stain) + 0.3f * fine);
        }
        case Surface::Wood: {
            // Twenty waves of grain along v, bent by up to three waves by the broad noise. The
            // planks below are four across u, with the first 3% of each darkened as a gap.
            const float grain = 0.5f + 0.5f * std::sin((v * 40 + 6 * n) * 3.14159f);
            const float plank = std::fmod(u * 4, 1.0f) < 0.03f ? 0.55f : 1.0f;
            return Mix({0.6f, 0.48f, 0.38f}, {1.2f, 1.05f, 0.85f}, 0.6f * grain + 0.4f * fine) * plank;
        }
        case Surface::Bark: {
            // The absolute value folds the sine into 24 rounded ridges with sharp dark creases
            // between them.
            const float ridges = std::abs(std::sin((u * 24 + 4 * n) * 3.14159f));
            return Mix({0.45f, 0.38f, 0.32f}, {1.1f, 0.95f, 0.82f}, 0.7f * ridges + 0.3f * fine);
        }
        case Surface::Stone: {
            // Four courses of two blocks each, with dark joints. Every other course is shifted by
            // half a block: at v = 0.1 the upright joints start at u = 0.25 and 0.75, at v = 0.3
            // at 0 and 0.5.
            const float block = (std::fmod(v * 4, 1.0f) < 0.04f ||
                                 std::fmod(u * 2 + (std::fmod(v * 4, 2.0f) < 1 ? 0.5f : 0), 1.0f) < 0.02f)
                                    ? 0.45f
                                    : 1.0f;
            return Mix({0.65f, 0.65f, 0.68f}, {1.15f, 1.12f, 1.1f}, 0.6f * n + 0.4f * fine) * block;
        }
        case Surface::Metal: {
            const float brushed = Fractal(u * 0.1f, v * 8, 32, 2, 13u);
            // Rust shows only where the noise passes 0.6: 0.8 gives half rust, 1 gives full rust.
            const float rust = std::max(0.0f, n - 0.6f) * 2.5f;
            return Mix(Mix({0.8f, 0.82f, 0.85f}, {1.15f, 1.15f, 1.18f}, brushed), {1.2f, 0.7f, 0.45f}, rust);
        }
    }
    return {1, 1, 1};
}

}  // namespace

SurfaceTextures::SurfaceTextures() {
    // The loop number is cast straight to a kind, so the kinds must count up from 0 without gaps
    // and Metal must stay the last.
    for (int k = 0; k < kKinds; ++k) {
        auto& px = pixels_[k];
        px.resize(static_cast<std::size_t>(kSize) * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Rgb c =
                    Shade(static_cast<Surface>(k), static_cast<float>(x) / kSize, static_cast<float>(y) / kSize);
                // Stored at half strength so multipliers up to 2 fit in a byte; the shader doubles.
                const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
                // A multiplier of 1 is stored as 127, and 1.2 as 153.
                px[i] = static_cast<std::uint8_t>(std::clamp(c.r * 127.5f, 0.0f, 255.0f));
                px[i + 1] = static_cast<std::uint8_t>(std::clamp(c.g * 127.5f, 0.0f, 255.0f));
                px[i + 2] = static_cast<std::uint8_t>(std::clamp(c.b * 127.5f, 0.0f, 255.0f));
                px[i + 3] = 255;
            }
    }
}

float SurfaceTextures::TileMetres(Surface kind) {
    // A smaller tile gives finer detail: 256 pixels over 4 units are 64 per unit, over 2 units
    // 128.
    switch (kind) {
        case Surface::Grass:
        case Surface::Ground: return 4;
        case Surface::Wall:
        case Surface::Stone: return 3;
        case Surface::Gravel:
        case Surface::Wood:
        case Surface::Bark:
        case Surface::Metal:
        case Surface::Plain: return 2;
    }
    return 2;
}

}  // namespace frontend
