// The window's frame at 1280 x 720 on this machine's software renderer (Mesa's llvmpipe), drawn
// off screen: the player sandbox with the torch in hand, and the first level of "MainGame 1" in
// the views its round passes through (the car's opening lit by its headlights, the road with the
// torch, the garden fight before the house). Each drawn frame is finished on the GPU side
// (glFinish) before the clock stops; the CPU column is the whole process's, llvmpipe's threads
// included. Beside each, its twin: the same frames of the game without drawing, so the
// difference is what the window costs.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/Window.h"
#include "level/DuskmoorPlayerHealth.h"
#include "platform/EnemyAgent.h"
#include "scenes/GameScenes.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "scenes/PlayerSandbox.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

enum class View { Sandbox, Opening, Road, Garden };

// The first level as the round shows it. The opening is the car's drive on a first play; the
// road and the garden are played with the torch in hand, the garden with both enemy groups out
// and hunting (they cannot win: the player's health is out of their reach).
void EnterLevel(engine::Engine& e, View view) {
    scenes::RegisterGameScenes(e);
    e.store().SetInt("LevelSelected", 0);
    e.store().SetInt("FirstTime", view == View::Opening ? 0 : 1);
    e.LoadSceneNow(e.SceneIndex(scenes::mainlevels::kSceneName));
    e.Tick(kStep);
    if (view == View::Opening) return;
    engine::GameObject* body = e.Find(scenes::rig::kBodyName);
    body->GetComponent<DuskmoorPlayerHealth>()->CurrentHealth = 1e9f;
    if (view == View::Garden) {
        body->transform.SetPosition({94.5f, 1, 130});
        for (const char* group : {"RoadGhoul", "GardenGhouls"}) e.FindIncludingInactive(group)->SetActive(true);
        e.Tick(kStep);
        for (const char* name : {"Ghoul", "GhoulWest", "GhoulEast"})
            e.Find(name)->GetComponent<platform::EnemyAgent>()->TakeDamage(0, platform::DamageTarget::None, body, 0,
                                                                           false);
    }
}

struct Rig {
    engine::Engine engine;
    std::unique_ptr<frontend::Window> window;
    Rig(View view, bool draw) {
        if (view == View::Sandbox) {
            scenes::RegisterPlayerSandbox(engine);
            engine.LoadSceneNow(0);
        } else {
            EnterLevel(engine, view);
        }
        if (view != View::Opening) engine.input().QueueClick(scenes::rig::kTorchButtonName);
        // Into the opening's drive, or long enough for the torch to come up.
        const int settle = view == View::Opening ? 60 * 12 : 90;
        for (int i = 0; i < settle; ++i) engine.Tick(kStep);
        if (!draw) return;
        // Off screen whatever the machine has, so the figure is the renderer's alone.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        frontend::WindowSettings settings;
        settings.offscreenWithoutDisplay = true;
        settings.sound = false;
        std::string reason;
        window = frontend::Window::Open(engine, settings, reason);
        if (!window) return;
        // The first frames make the font's pictures and compile the driver's code: not a frame's cost.
        for (int i = 0; i < 3; ++i) window->Draw();
        glFinish();
    }
};

void Frames(benchmark::State& state, View view, bool draw) {
    Rig rig(view, draw);
    if (draw && !rig.window) {
        state.SkipWithError("no OpenGL 3.3 off screen here");
        return;
    }
    // Walking ahead, so every frame shows a new view.
    if (view != View::Opening) rig.engine.input().SetAxis("Vertical", view == View::Garden ? 0.3f : 1);
    for (auto _ : state) {
        rig.engine.Tick(kStep);
        if (draw) {
            rig.window->Draw();
            glFinish();
        }
    }
    if (draw) state.counters["draw calls"] = rig.window->lastDrawCalls();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WindowSandbox(benchmark::State& s) { Frames(s, View::Sandbox, true); }
void BM_WindowSandboxTwinNoDrawing(benchmark::State& s) { Frames(s, View::Sandbox, false); }
void BM_WindowLevelOpening(benchmark::State& s) { Frames(s, View::Opening, true); }
void BM_WindowLevelOpeningTwinNoDrawing(benchmark::State& s) { Frames(s, View::Opening, false); }
void BM_WindowLevelRoad(benchmark::State& s) { Frames(s, View::Road, true); }
void BM_WindowLevelRoadTwinNoDrawing(benchmark::State& s) { Frames(s, View::Road, false); }
void BM_WindowLevelGarden(benchmark::State& s) { Frames(s, View::Garden, true); }
void BM_WindowLevelGardenTwinNoDrawing(benchmark::State& s) { Frames(s, View::Garden, false); }
BENCHMARK(BM_WindowSandbox)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowSandboxTwinNoDrawing)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowLevelOpening)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowLevelOpeningTwinNoDrawing)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowLevelRoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowLevelRoadTwinNoDrawing)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowLevelGarden)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowLevelGardenTwinNoDrawing)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
