// The built-in round with a full-screen ad over a running level: the complete screen's
// interstitial that comes up after NEXT, over the second level, and the pause screen's that comes
// up after a quick resume. Under the ad the level stands still, and the bot plays on after it.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "engine/Engine.h"
#include "platform/AdNetwork.h"
#include "scenes/GameScenes.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "tests/app/PlayedRound.h"
#include "tests/support/TempFolder.h"

namespace {

using apptest::Played;

// What each frame left, read from a service of the run: services tick on every frame, held or
// not, so the watcher sees the frames the game does not.
struct Seen {
    long long frame = 0;
    double real = 0, game = 0;
    bool held = false, adUp = false;
    int sceneLoads = 0;
    std::string scene;
    bool hasBody = false;
    engine::Vec3 body;
};

class Watcher : public engine::Service {
public:
    Watcher(engine::Engine& engine, std::vector<Seen>& seen) : engine_(engine), seen_(seen) {}
    void Tick() override {
        Seen s;
        s.frame = engine_.time().frameCount;
        s.real = engine_.time().unscaledTime;
        s.game = engine_.time().time;
        s.held = engine_.held();
        const auto* ads = engine_.services().Find<platform::AdNetwork>();
        s.adUp = ads != nullptr && ads->FullScreenUp().has_value();
        s.sceneLoads = engine_.sceneLoadCount();
        s.scene = engine_.ActiveScene().name;
        if (const engine::GameObject* body = engine_.Find(scenes::rig::kBodyName)) {
            s.hasBody = true;
            s.body = body->transform.position();
        }
        seen_.push_back(s);
    }

private:
    engine::Engine& engine_;
    std::vector<Seen>& seen_;
};

Played PlayRound(const std::filesystem::path& folder, const std::string& script, std::vector<Seen>& seen) {
    app::RunnerOptions options;
    options.headless = true;
    options.trace = true;
    options.autoplay = true;
    options.seconds = 400;
    options.calendar = 1700000000;
    options.dataDir = folder / "data";
    if (!script.empty()) {
        options.scriptPath = folder / "script.txt";
        std::ofstream(options.scriptPath) << script;
    }
    options.registerScenes = [&seen](engine::Engine& engine) {
        scenes::RegisterGameScenes(engine);
        engine.services().Emplace<Watcher>(engine, seen);
    };
    std::ostringstream out, err;
    const int code = app::Runner(options, out, err).Run();
    EXPECT_EQ(err.str(), "");
    return Played::From(code, out.str(), err.str());
}

// One stretch of held frames.
struct Stretch {
    std::size_t first = 0, last = 0;  // indexes into the frames seen
};

std::vector<Stretch> Holds(const std::vector<Seen>& seen) {
    std::vector<Stretch> out;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i].held) continue;
        if (out.empty() || out.back().last + 1 != i) out.push_back({i, i});
        out.back().last = i;
    }
    return out;
}

// A hold over a running level: it begins on the frame after the ad came up (that frame had
// begun without it) and ends on the one it closed in (the ad network ticks before the watcher);
// all through it the game's clock and the player stand still and no scene comes or goes. The
// first frame after it runs again, and the level goes on.
void ExpectTheLevelStoodStill(const std::vector<Seen>& seen, const Stretch& hold) {
    ASSERT_GT(hold.first, 0u);
    ASSERT_LT(hold.last + 5, seen.size());
    const Seen& before = seen[hold.first - 1];
    const Seen& start = seen[hold.first];
    ASSERT_EQ(start.scene, scenes::mainlevels::kSceneName);
    ASSERT_TRUE(start.hasBody);
    EXPECT_FALSE(before.adUp);
    EXPECT_EQ(start.game, before.game) << "a held frame adds no game time";
    EXPECT_NEAR(seen[hold.last].real - before.real, 5, 1e-6) << "the ad's own five seconds, on the device's clock";
    for (std::size_t i = hold.first; i <= hold.last; ++i) {
        const Seen& s = seen[i];
        EXPECT_EQ(s.adUp, i < hold.last) << "frame " << s.frame;
        EXPECT_EQ(s.game, start.game) << "game time passed under the ad on frame " << s.frame;
        EXPECT_EQ(s.sceneLoads, start.sceneLoads);
        EXPECT_TRUE(s.hasBody);
        EXPECT_EQ((s.body - start.body).Length(), 0.0f) << "the player moved under the ad on frame " << s.frame;
    }
    const Seen& after = seen[hold.last + 1];
    EXPECT_FALSE(after.held);
    EXPECT_GT(after.game, start.game);
    // The bot walks on once it can see the level again.
    bool moved = false;
    for (std::size_t i = hold.last + 1; i < seen.size() && seen[i].sceneLoads == start.sceneLoads && !moved; ++i)
        moved = (seen[i].body - start.body).Length() > 0.5f;
    EXPECT_TRUE(moved) << "the player never moved again after the ad";
}

// The complete screen asks for its interstitial at its start; the bot presses NEXT 2 s later,
// and the ad comes up 0.5 s into the second level. The level waits for it to close; then the
// walk, the writing on the wall and its hint card follow as they would have without it.
TEST(AdHoldRound, TheInterstitialAfterNextHoldsTheSecondLevelUntilItCloses) {
    testsupport::TempFolder folder("adhold");
    std::vector<Seen> seen;
    const Played run = PlayRound(folder.path(), "", seen);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Count("info: LEVEL COMPLETE"), 2u);
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Faults(), 0u);

    const std::vector<Stretch> holds = Holds(seen);
    // The menu's (over level select), the first complete screen's, the second's (over the fade to
    // the menu).
    ASSERT_EQ(holds.size(), 3u);
    EXPECT_EQ(seen[holds[0].first].scene, "SelectLevel");
    ExpectTheLevelStoodStill(seen, holds[1]);
    EXPECT_EQ(run.Count("info: Ads: the game stands still under the interstitial"), 3u);
    EXPECT_EQ(run.Count("info: Ads: the game resumes after the interstitial"), 3u);

    // The ad's own timing is as it was: 2.5 s of lead-in from the complete screen's call, and
    // its five seconds on screen.
    const Played second = run.Part("Scene loaded: \"LevelComplete\"", "Scene loaded: \"LevelComplete\"");
    const double asked = second.TimeOf("AdsInappManager: ShowInterstitial");
    EXPECT_NEAR(second.TimeOf("Ads: showing test interstitial") - asked, 2.5, 0.02);
    EXPECT_NEAR(second.TimeOf("Ads: interstitial closed") - asked, 7.5, 0.02);
    // Nothing of the level happened while it was up: the first checkpoint comes after it.
    EXPECT_GT(second.TimeOf("Checkpoint: \"TheWriting\""), second.TimeOf("Ads: interstitial closed"));
    EXPECT_EQ(second.Count("bot: read the hint card; closing it"), 1u);
}

// The pause screen asks for an interstitial; the bot resumes after a second, and the ad comes
// up 1.5 s into the running level. The level stands still under it, and the bot still finishes
// both levels.
TEST(AdHoldRound, AQuickResumeFromThePauseLeavesTheLevelStandingUnderTheAd) {
    testsupport::TempFolder folder("adhold");
    std::vector<Seen> seen;
    const std::string pause = std::string("60 click ") + scenes::mainlevels::kPauseButtonName + "\n";
    const Played run = PlayRound(folder.path(), pause, seen);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Count("bot: back from the pause menu"), 1u);
    EXPECT_EQ(run.Count("info: LEVEL COMPLETE"), 2u);
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Faults(), 0u);

    const std::vector<Stretch> holds = Holds(seen);
    ASSERT_EQ(holds.size(), 4u);
    const Seen& up = seen[holds[1].first - 1];
    EXPECT_EQ(up.sceneLoads, seen[holds[0].last].sceneLoads + 1) << "the pause's ad comes in the first level";
    EXPECT_NEAR(up.real, 62.5, 1e-6) << "2.5 s of real time after the pause";
    ExpectTheLevelStoodStill(seen, holds[1]);
}

}  // namespace
