// Service benchmarks: one frame of the main menu with the whole ad and configuration flow
// behind it (the ad network, the remote configuration listener, the cross promotion, the
// consent service all ticking), and decoding a promotion picture at the largest size we take.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

// The writer only makes the benchmark's picture; kept to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "bench/AllocCounter.h"
#include "engine/Engine.h"
#include "platform/WebRequest.h"
#include "scenes/GameScenes.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

// From the splash through the opening into the menu, then well past every first ad request, so
// the frames measured are the menu's steady state with a banner up and ads held.
void BM_MainMenuFrameWithServices(benchmark::State& state) {
    engine::Engine engine;
    scenes::RegisterGameScenes(engine);
    engine.LoadSceneNow(0);
    engine.input().QueueClick("TapButton");
    for (int i = 0; i < 60 * 30; ++i) engine.Tick(kStep);

    bench::AllocationScope allocations;
    for (auto _ : state) engine.Tick(kStep);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
    if (engine.ActiveScene().name != "MainMenu") state.SkipWithError("the opening did not reach the menu");
}
BENCHMARK(BM_MainMenuFrameWithServices);

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A 2048 x 2048 PNG (the side cap) with some texture in it, decoded from memory as a download's
// body would be.
void BM_DecodePictureAtTheSizeCap(benchmark::State& state) {
    constexpr int kSide = 2048;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    std::string png;
    stbi_write_png_to_func(&AppendBytes, &png, kSide, kSide, 4, pixels.data(), kSide * 4);
    platform::WebRequestSettings settings;
    settings.maxBodyBytes = png.size();
    for (auto _ : state) {
        platform::WebResponse response;
        response.result = platform::WebResult::Success;
        response.body = png;
        platform::PictureResponse picture = platform::DecodePicture(std::move(response), settings);
        if (!picture.texture) state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(picture.texture);
    }
    state.counters["body MiB"] = static_cast<double>(png.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DecodePictureAtTheSizeCap)->Unit(benchmark::kMillisecond);

}  // namespace
