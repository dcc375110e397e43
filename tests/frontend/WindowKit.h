#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "app/Runner.h"
#include "tests/support/TempFolder.h"

namespace windowtest {

inline constexpr double kCalendar = 1700000000;
inline constexpr int kWidth = 1280, kHeight = 720;

// A saved screenshot, read back, looked at by reference-screen coordinates (1920 x 1080 from
// the bottom left, where the game lays out its interface).
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    static Picture Load(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Picture p;
        int channels = 0;
        unsigned char* data =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &p.width, &p.height, &channels, 3);
        if (data == nullptr) return p;
        p.rgb.assign(data, data + p.width * p.height * 3);
        stbi_image_free(data);
        return p;
    }
    bool empty() const { return rgb.empty(); }
    // A point of the reference screen, in the picture the window letterboxes it into (at 16:9 the
    // whole picture).
    const std::uint8_t* At(float refX, float refY) const {
        const float scale = std::min(static_cast<float>(width) / 1920, static_cast<float>(height) / 1080);
        const float left = (static_cast<float>(width) - 1920 * scale) / 2;
        const float top = (static_cast<float>(height) - 1080 * scale) / 2;
        const int x = std::clamp(static_cast<int>(left + refX * scale), 0, width - 1);
        const int y = std::clamp(static_cast<int>(top + (1080 - refY) * scale), 0, height - 1);
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
    }
    static float Luma(const std::uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }
    // Mean brightness (0..255) of a reference rectangle given by its centre and size.
    float Mean(float cx, float cy, float w, float h) const {
        double sum = 0;
        int n = 0;
        for (float y = cy - h / 2; y < cy + h / 2; y += 4)
            for (float x = cx - w / 2; x < cx + w / 2; x += 4, ++n) sum += Luma(At(x, y));
        return n ? static_cast<float>(sum / n) : 0;
    }
    // The share of a rectangle's pixels for which `test(r, g, b)` holds.
    template <class F>
    float Share(float cx, float cy, float w, float h, F test) const {
        int hits = 0, n = 0;
        for (float y = cy - h / 2; y < cy + h / 2; y += 3)
            for (float x = cx - w / 2; x < cx + w / 2; x += 3, ++n) {
                const std::uint8_t* p = At(x, y);
                hits += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n ? static_cast<float>(hits) / static_cast<float>(n) : 0;
    }
};

inline bool Red(int r, int g, int b) { return r > 60 && r > 2 * g && r > 2 * b; }
// A lit red, as the health bar's fill: brighter than any red wash over the screen (the hit's).
inline bool BrightRed(int r, int g, int b) { return r > 150 && r > 3 * g && r > 3 * b; }
inline bool Light(int r, int g, int b) { return r > 170 && g > 160 && b > 150; }

struct Ran {
    int code = -1;
    std::string out, err;
};

// One run of the game in the window, drawn as fast as it can (the same frames a person would see),
// with a fresh progress folder, a fixed calendar and a trace; the window is 1280 x 720 unless
// given.
inline Ran RunInWindow(app::RunnerOptions options, const std::filesystem::path& folder, int width = kWidth,
                       int height = kHeight) {
    options.headless = false;
    options.window.realTime = false;
    options.window.width = width;
    options.window.height = height;
    options.calendar = kCalendar;
    options.trace = true;
    if (options.dataDir.empty()) options.dataDir = folder / "data";
    std::ostringstream out, err;
    Ran ran;
    ran.code = app::Runner(std::move(options), out, err).Run();
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

}  // namespace windowtest
