/*
 * Checks the fade between scenes: an overlay darkens the screen, asks for the target scene once it
 * is opaque, then lightens over the new scene and removes itself. The expected swap frame is
 * computed from the closed form of the darkening, so it follows the number of GUI passes per
 * frame. The tests read the overlay's opacity, the rectangles drawn and the log's scene lines.
 * They also cover stopped time, two fades at once, a competing load and refused arguments.
 */
#include <cmath>
#include <string>
#include <vector>

#include "progression/Fader.h"
#include "progression/Initiate.h"
#include "tests/progression/GameTestKit.h"

namespace {

using gametest::Game;

// The frame's scaled step as the engine hands it out.
const double kStep = static_cast<float>(gametest::kFrame);

// Opacity after `passes` darkening passes at damp 1: each pass closes the fraction kStep of the
// gap to 1.1.
double DarkenedAlpha(int passes) { return 1.1 * (1 - std::pow(1 - kStep, passes)); }

// The first frame whose passes bring the opacity to 1.
int CoveredFrame(int passesPerFrame) {
    // The approach aims at 1.1 because it would never quite reach its own limit. It passes 1 at
    // pass 143.
    int passes = 1;
    while (DarkenedAlpha(passes) < 1) ++passes;
    // Rounds up to whole frames: 143 passes take 143 frames at one per frame, 72 at two and 48 at
    // three.
    return (passes + passesPerFrame - 1) / passesPerFrame;
}

// Each scene holds a single marker, so the engine's object count shows whether an overlay is left
// over.
struct FaderGame : Game {
    explicit FaderGame(engine::EngineSettings settings = {}) : Game(settings) {
        for (const char* name : {"Start", "Target", "Other"})
            engine.RegisterScene(name, [](engine::Engine& e) { e.CreateObject("Marker"); });
        engine.LoadSceneNow(0);
    }
    // Null means that no fade is under way, and several tests wait for that.
    Fader* FirstFader() {
        engine::GameObject* o = engine.FindIncludingInactive("Fader");
        return o ? o->GetComponent<Fader>() : nullptr;
    }
    // The opacity of the overlay the last pass drew, 0 when nothing was drawn.
    float DrawnOpacity() { return engine.gui().rects().empty() ? 0.0f : engine.gui().rects().back().color.a; }
};

class FaderPassesTest : public ::testing::TestWithParam<int> {};

// The fade is an exponential approach per GUI pass: its length depends on the passes per frame.
TEST_P(FaderPassesTest, DarkensAlongTheClosedFormAndLoadsOnTheFirstCoveredFrame) {
    const int passes = GetParam();
    engine::EngineSettings settings;
    settings.guiPassesPerFrame = passes;
    FaderGame game(settings);
    Initiate::Fade("Target", engine::Color::Black(), 1);
    Fader* fader = game.FirstFader();
    ASSERT_NE(fader, nullptr);
    const int covered = CoveredFrame(passes);

    int frame = 0;
    // The checkpoints must rise, since each step covers the difference to the one before. With 48
    // covered frames they are 1, 10, 24 and 47, the last being the final frame below full opacity.
    for (int checkpoint : {1, 10, covered / 2, covered - 1}) {
        game.Step(checkpoint - frame);
        frame = checkpoint;
        EXPECT_NEAR(fader->alpha, DarkenedAlpha(passes * frame), 1e-4) << "frame " << frame;
        EXPECT_EQ(game.Scene(), "Start") << "frame " << frame;
    }
    game.Step();
    EXPECT_EQ(game.Scene(), "Target") << "the swap belongs to frame " << covered;
}

INSTANTIATE_TEST_SUITE_P(PassesPerFrame, FaderPassesTest, ::testing::Values(1, 2, 3));

TEST(FaderTest, AsksForItsSceneOnceAndRemovesItselfAfterLighteningTheNewOne) {
    FaderGame game;
    Initiate::Fade("Target", engine::Color::Black(), 1);
    const std::size_t loadsBefore = game.SceneLoads();

    ASSERT_EQ(game.StepUntilScene("Target", 200), CoveredFrame(2));
    // Runs on long after the swap, so a fader that kept asking for its scene would add load lines.
    game.Step(400);
    EXPECT_EQ(game.SceneLoads(), loadsBefore + 1);
    EXPECT_EQ(game.FirstFader(), nullptr);
    EXPECT_TRUE(game.engine.gui().rects().empty());
    EXPECT_EQ(game.Errors(), 0u);
}

TEST(FaderTest, CoversTheScreenBeforeTheSwapAndTheNewSceneComesUpFromBlack) {
    FaderGame game;
    Initiate::Fade("Target", engine::Color::Black(), 1);

    float previous = 0;
    while (game.Scene() == "Start") {
        game.Step();
        ASSERT_LT(game.engine.time().frameCount, 200);
        // The swap frame is drawn fully opaque and would fail the check for less than 1 below, so
        // it is examined after the loop.
        if (game.Scene() != "Start") break;
        EXPECT_GE(game.DrawnOpacity(), previous);
        EXPECT_LT(game.DrawnOpacity(), 1.0f);
        previous = game.DrawnOpacity();
    }
    // What the player sees on the swap frame: the whole screen, opaque black.
    ASSERT_EQ(game.engine.gui().rects().size(), 1u);
    const engine::Gui::Rect cover = game.engine.gui().rects().back();
    EXPECT_EQ(cover.color, engine::Color::Black());
    EXPECT_EQ(cover.x, 0);
    EXPECT_EQ(cover.y, 0);
    EXPECT_EQ(cover.width, static_cast<float>(game.engine.app().screenWidth));
    EXPECT_EQ(cover.height, static_cast<float>(game.engine.app().screenHeight));
    Fader* fader = game.FirstFader();
    ASSERT_NE(fader, nullptr);
    // On the swap frame the fader has already turned to lightening. It has to survive the scene
    // change, or it would vanish with the old scene and the new one would appear at once.
    EXPECT_TRUE(fader->isFadeIn);
    EXPECT_TRUE(fader->gameObject().survivesSceneChange());

    game.Step();
    EXPECT_GT(game.DrawnOpacity(), 0.95f);
    previous = game.DrawnOpacity();
    while (game.FirstFader() != nullptr) {
        game.Step();
        ASSERT_LT(game.engine.time().frameCount, 400);
        // DrawnOpacity is 0 when nothing is drawn, so the step that removes the fader passes as
        // well.
        EXPECT_LE(game.DrawnOpacity(), previous);
        previous = game.DrawnOpacity();
    }
    EXPECT_NE(game.engine.Find("Marker"), nullptr);
}

TEST(FaderTest, StandsStillWhileTheTimeScaleIsZero) {
    FaderGame game;
    game.engine.time().timeScale = 0;
    Initiate::Fade("Target", engine::Color::Black(), 1);
    const std::size_t loadsBefore = game.SceneLoads();

    // This is over eight times the 72 frames a fade needs, so one running on unscaled time would
    // have loaded its scene.
    game.Step(600);
    ASSERT_NE(game.FirstFader(), nullptr);
    EXPECT_EQ(game.FirstFader()->alpha, 0.0f);
    EXPECT_TRUE(game.engine.gui().rects().empty());  // a fully transparent overlay draws nothing
    EXPECT_EQ(game.SceneLoads(), loadsBefore);

    game.engine.time().timeScale = 1;
    // The full count is needed after the wait, as the standstill used up none of it.
    EXPECT_EQ(game.StepUntilScene("Target", 200), CoveredFrame(2));
}

TEST(FaderTest, TwoFadesMakeTwoOverlaysThatBothLoadAndBothGo) {
    FaderGame game;
    Initiate::Fade("Target", engine::Color::Black(), 1);
    Initiate::Fade("Other", engine::Color::Black(), 1);

    game.Step(400);
    EXPECT_EQ(game.LoadsOf("Target"), 1u);
    EXPECT_EQ(game.LoadsOf("Other"), 1u);
    EXPECT_EQ(game.Scene(), "Other");  // queued loads run in order: the second one wins
    EXPECT_EQ(game.FirstFader(), nullptr);
    EXPECT_EQ(game.engine.ObjectCount(), 1u);  // only the last scene's marker
}

TEST(FaderTest, GoesWithItsSceneWhenAnotherLoadReplacesItBeforeItCovers) {
    FaderGame game;
    Initiate::Fade("Target", engine::Color::Black(), 1);
    // After ten of 72 frames the overlay is still part of its scene and does not yet outlive a
    // change.
    game.Step(10);
    game.engine.LoadScene("Other");
    game.Step();
    EXPECT_EQ(game.FirstFader(), nullptr);

    // Goes well past the frame on which the lost fade would have asked for Target.
    game.Step(300);
    EXPECT_EQ(game.LoadsOf("Target"), 0u);
    EXPECT_EQ(game.Scene(), "Other");
}

TEST(FaderTest, RefusesAFadeToASceneOutsideTheBuildOrder) {
    FaderGame game;
    Initiate::Fade("Nowhere", engine::Color::Black(), 1);
    EXPECT_EQ(game.FirstFader(), nullptr);
    EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Error, "Nowhere"));
}

TEST(FaderTest, ADampThatCouldNeverFinishFallsBackToOne) {
    // Damp 0 would never close the gap, and -2 would widen it. A new game for each value keeps the
    // error count at one.
    for (float damp : {0.0f, -2.0f, NAN, INFINITY}) {
        FaderGame game;
        Initiate::Fade("Target", engine::Color::Black(), damp);
        ASSERT_NE(game.FirstFader(), nullptr) << damp;
        EXPECT_EQ(game.FirstFader()->fadeDamp, 1.0f) << damp;
        EXPECT_EQ(game.Errors(), 1u) << damp;
        EXPECT_EQ(game.StepUntilScene("Target", 200), CoveredFrame(2)) << damp;
    }
}

}  // namespace
