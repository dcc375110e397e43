// The fewer-flashes switch as the front end reads it: a bright overlay or fade over the whole
// screen only tints it, the muzzle flash lights less, and what is not a flash keeps its colours.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Effects.h"
#include "engine/PlayerSettings.h"
#include "engine/UI.h"
#include "frontend/SceneView.h"

namespace {

// A fade through white, drawn as the fader draws: an immediate-mode rectangle over the screen.
class WhiteFade : public engine::Component {
protected:
    void OnGUI() override {
        engine().gui().DrawRect(0, 0, static_cast<float>(engine().app().screenWidth),
                                static_cast<float>(engine().app().screenHeight), {1, 1, 1, 1});
    }
};

struct Screen {
    engine::Engine engine;
    engine::ParticleSystem* flash = nullptr;
    Screen() {
        engine.RegisterScene("Screen", [this](engine::Engine& e) {
            auto add = [&e](const char* name, const char* sprite, engine::Color color, engine::Vec2 size) {
                auto& image = e.CreateObject(name).AddComponent<engine::Image>();
                image.sprite = sprite;
                image.color = color;
                image.size = size;
                image.screenPosition = {960, 540};
            };
            add("Hit", "hit_overlay", {0.8f, 0, 0, 0.35f}, {1920, 1080});
            add("White", "fade", {1, 1, 1, 1}, {1920, 1080});
            add("Dim", "panel_dim", {0, 0, 0, 0.6f}, {1920, 1080});
            add("Button", "button_menu", {0.9f, 0.1f, 0.1f, 1}, {460, 110});
            flash = &e.CreateObject("Muzzle").AddComponent<engine::ParticleSystem>();
            e.CreateObject("WhiteFade").AddComponent<WhiteFade>();
        });
        engine.LoadSceneNow(0);
        engine.Tick(1.0 / 60);
        flash->Play();
    }
    float Alpha(const frontend::SceneView& view, const char* name) {
        for (const frontend::UiItem& item : view.ui)
            if (item.name == name) return item.color.a;
        return -1;
    }
    float MuzzleLight(const frontend::SceneView& view) {
        float most = 0;
        for (const frontend::LightItem& l : view.lights) most = std::max(most, l.intensity);
        return most;
    }
};

TEST(ComfortView, FewerFlashesTintWithBrightOverlaysAndDimTheMuzzleFlashOnly) {
    Screen screen;
    frontend::SceneView plain;
    plain.Build(screen.engine);
    EXPECT_FALSE(plain.reducedFlashes);
    EXPECT_FLOAT_EQ(screen.Alpha(plain, "Hit"), 0.35f);
    EXPECT_FLOAT_EQ(screen.Alpha(plain, "White"), 1);
    ASSERT_FALSE(plain.guiRects.empty());
    EXPECT_FLOAT_EQ(plain.guiRects.back().color.a, 1);
    const float light = screen.MuzzleLight(plain);
    ASSERT_GT(light, 0) << "the flash lights its surroundings";

    engine::PlayerSettings::Of(screen.engine).Set(engine::PlayerSettings::Id::ReducedFlashes, 1);
    frontend::SceneView gentle;
    gentle.Build(screen.engine);
    EXPECT_TRUE(gentle.reducedFlashes);
    EXPECT_FLOAT_EQ(screen.Alpha(gentle, "Hit"), frontend::SceneView::kReducedOverlayAlpha);
    EXPECT_FLOAT_EQ(screen.Alpha(gentle, "White"), frontend::SceneView::kReducedOverlayAlpha);
    EXPECT_FLOAT_EQ(screen.Alpha(gentle, "Dim"), 0.6f) << "a dark dim is no flash";
    ASSERT_FALSE(gentle.guiRects.empty());
    EXPECT_FLOAT_EQ(gentle.guiRects.back().color.a, frontend::SceneView::kReducedOverlayAlpha) << "the white fade";
    EXPECT_FLOAT_EQ(screen.Alpha(gentle, "Button"), 1) << "nor a button";
    EXPECT_LT(screen.MuzzleLight(gentle), light / 2);
}

}  // namespace
