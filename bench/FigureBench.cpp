// Ten monsters in view, drawn as the jointed figures they are and, as their twin, as the single
// capsules they were: what reading and posing them costs the scene view each frame, and what
// drawing their parts costs the window (1280 x 720, Mesa's llvmpipe, off screen, finished on the
// GPU side before the clock stops).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Lighting.h"
#include "engine/Renderer.h"
#include "frontend/SceneView.h"
#include "frontend/Window.h"
#include "platform/EnemyAgent.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

// A dark yard, a lamp and the torch's beam from the camera, and ten monsters 6 to 20 m off, in
// their states: idle, walking, running, striking, struck, dead.
void Yard(engine::Engine& e, bool figures) {
    engine::GameObject& ground = e.CreateObject("Ground");
    ground.transform.SetPosition({0, -0.5f, 10});
    auto& floor = ground.AddComponent<engine::Renderer>();
    floor.size = {40, 1, 40};
    floor.surface = engine::Renderer::Surface::Ground;
    floor.color = {0.3f, 0.3f, 0.3f, 1};
    engine::GameObject& eye = e.CreateObject("Eye");
    eye.tag = "MainCamera";
    eye.transform.SetPosition({0, 1.6f, -2});
    eye.AddComponent<engine::Camera>().fieldOfView = 60;
    auto& torch = eye.AddComponent<engine::Light>();
    torch.kind = engine::Light::Kind::Spot;
    torch.range = 25;
    torch.intensity = 3;
    torch.spotAngle = 32;
    torch.innerSpotAngle = 20;
    engine::GameObject& lamp = e.CreateObject("Lamp");
    lamp.transform.SetPosition({3, 3, 10});
    lamp.AddComponent<engine::Light>().range = 10;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject& monster = e.CreateObject("Monster" + std::to_string(i));
        monster.transform.SetPosition(
            {-7.0f + 1.6f * static_cast<float>(i), 1.1f, 6.0f + 1.4f * static_cast<float>(i)});
        monster.transform.SetEulerAngles({0, 180, 0});
        auto& look = monster.AddComponent<engine::Renderer>();
        look.shape = figures ? engine::Renderer::Shape::Mesh : engine::Renderer::Shape::Capsule;
        look.mesh = "figure_ghoul";
        look.size = {0.9f, 2.2f, 0.9f};
        look.color = {0.08f, 0.07f, 0.08f, 1};
        auto& agent = monster.AddComponent<platform::EnemyAgent>();
        agent.hunts = false;
        agent.destroyDelay = -1;
        if (i % 3 == 2) agent.TakeDamage(i == 8 ? 1000 : 1, platform::DamageTarget::None, nullptr, 0, false);
    }
}

struct Scene {
    engine::Engine engine;
    std::unique_ptr<frontend::Window> window;
    Scene(bool figures, bool draw) {
        engine.RegisterScene("Yard", [figures](engine::Engine& e) { Yard(e, figures); });
        engine.LoadSceneNow(0);
        for (int i = 0; i < 10; ++i) engine.Tick(kStep);
        if (!draw) return;
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        frontend::WindowSettings settings;
        settings.offscreenWithoutDisplay = true;
        settings.sound = false;
        std::string reason;
        window = frontend::Window::Open(engine, settings, reason);
        if (!window) return;
        for (int i = 0; i < 3; ++i) window->Draw();
        glFinish();
    }
};

void BM_SceneViewTenMonsters(benchmark::State& state) {
    Scene scene(state.range(0) == 1, false);
    frontend::SceneView view;
    for (auto _ : state) {
        scene.engine.Tick(kStep);
        view.Build(scene.engine);
        benchmark::DoNotOptimize(view.opaque.data());
    }
    state.counters["shapes"] = static_cast<double>(view.opaque.size() + view.transparent.size());
    state.SetLabel(state.range(0) == 1 ? "figures" : "capsules (the twin)");
}
BENCHMARK(BM_SceneViewTenMonsters)->ArgName("figures")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_WindowTenMonsters(benchmark::State& state) {
    Scene scene(state.range(0) == 1, true);
    if (!scene.window) {
        state.SkipWithError("no OpenGL 3.3 off screen here");
        return;
    }
    for (auto _ : state) {
        scene.engine.Tick(kStep);
        scene.window->Draw();
        glFinish();
    }
    state.counters["draw calls"] = scene.window->lastDrawCalls();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) == 1 ? "figures" : "capsules (the twin)");
}
BENCHMARK(BM_WindowTenMonsters)
    ->ArgName("figures")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
