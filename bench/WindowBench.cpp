// The window's frame at 1280 x 720 on this machine's software renderer (Mesa's llvmpipe), drawn
// off screen: the player sandbox with the torch in hand, and a level-sized street of 1,200 boxes
// with lamps. Each drawn frame is finished on the GPU side (glFinish) before the clock stops.
// Beside each, its twin: the same frames of the game without drawing, so the difference is what
// the window costs.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Lighting.h"
#include "engine/Renderer.h"
#include "frontend/Window.h"
#include "scenes/PlayerRig.h"
#include "scenes/PlayerSandbox.h"

namespace {

// A night street as big as a level: ground, rows of houses, fences, trees and lamps.
void BuildStreet(engine::Engine& e) {
    auto box = [&](engine::Vec3 at, engine::Vec3 size, engine::Color color, engine::Renderer::Surface surface) {
        engine::GameObject& o = e.CreateObject("Block");
        o.transform.SetPosition(at);
        auto& r = o.AddComponent<engine::Renderer>();
        r.size = size;
        r.color = color;
        r.surface = surface;
    };
    using S = engine::Renderer::Surface;
    box({0, -0.5f, 0}, {250, 1, 250}, {0.3f, 0.32f, 0.25f, 1}, S::Grass);
    for (int i = 0; i < 200; ++i) {
        const float z = static_cast<float>(i) * 1.2f - 120;
        box({-6, 1, z}, {0.2f, 2, 1.1f}, {0.4f, 0.3f, 0.2f, 1}, S::Wood);
        box({6, 1, z}, {0.2f, 2, 1.1f}, {0.4f, 0.3f, 0.2f, 1}, S::Wood);
        box({-12, 3, z * 1.1f}, {5, 6, 1}, {0.5f, 0.48f, 0.45f, 1}, S::Wall);
        box({12, 3, z * 1.1f}, {5, 6, 1}, {0.5f, 0.48f, 0.45f, 1}, S::Stone);
        box({-20, 4, z}, {0.5f, 8, 0.5f}, {0.35f, 0.28f, 0.2f, 1}, S::Bark);
        box({0, 0.02f, z}, {4, 0.05f, 1.1f}, {0.4f, 0.4f, 0.42f, 1}, S::Gravel);
    }
    for (int i = 0; i < 8; ++i) {
        engine::GameObject& lamp = e.CreateObject("Lamp");
        lamp.transform.SetPosition({i % 2 ? 5.0f : -5.0f, 3, static_cast<float>(i) * 12 - 40});
        auto& l = lamp.AddComponent<engine::Light>();
        l.color = {1, 0.7f, 0.4f, 1};
        l.range = 8;
        l.intensity = 2;
    }
    e.CreateObject("Air").AddComponent<engine::Atmosphere>();
    scenes::BuildPlayerRig(e, {0, 0, -30});
}

struct Rig {
    engine::Engine engine;
    std::unique_ptr<frontend::Window> window;
    Rig(bool street, bool draw) {
        if (street)
            engine.RegisterScene("Street", BuildStreet);
        else
            scenes::RegisterPlayerSandbox(engine);
        engine.LoadSceneNow(0);
        engine.input().QueueClick(scenes::rig::kTorchButtonName);
        for (int i = 0; i < 90; ++i) engine.Tick(1.0 / 60);
        if (!draw) return;
        // Off screen whatever the machine has, so the figure is the renderer's alone.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        frontend::WindowSettings settings;
        settings.offscreenWithoutDisplay = true;
        settings.sound = false;
        std::string reason;
        window = frontend::Window::Open(engine, settings, reason);
    }
};

void Frames(benchmark::State& state, bool street, bool draw) {
    Rig rig(street, draw);
    if (draw && !rig.window) {
        state.SkipWithError("no OpenGL 3.3 off screen here");
        return;
    }
    // Walking ahead, so every frame shows a new view.
    rig.engine.input().SetAxis("Vertical", 1);
    for (auto _ : state) {
        rig.engine.Tick(1.0 / 60);
        if (draw) {
            rig.window->Draw();
            glFinish();
        }
    }
    if (draw) state.counters["draw calls"] = rig.window->lastDrawCalls();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WindowSandbox(benchmark::State& s) { Frames(s, false, true); }
void BM_WindowSandboxTwinNoDrawing(benchmark::State& s) { Frames(s, false, false); }
void BM_WindowStreet(benchmark::State& s) { Frames(s, true, true); }
void BM_WindowStreetTwinNoDrawing(benchmark::State& s) { Frames(s, true, false); }
BENCHMARK(BM_WindowSandbox)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowSandboxTwinNoDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowStreet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowStreetTwinNoDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
