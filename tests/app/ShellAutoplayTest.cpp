// The built-in scripts played through the headless runner on the game's real scenes.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "tests/support/TempFolder.h"

namespace {

struct Played {
    int exitCode = -1;
    std::vector<std::string> lines;

    std::vector<std::string> With(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) found.push_back(l.substr(l.find("] ") + 2));
        return found;
    }
    std::size_t Count(const std::string& part) const { return With(part).size(); }
    // Error lines that are faults: the ad network's adapter line is written at error level
    // even when it is good news, and a run without a remote source fails its fetches by design.
    std::size_t Faults() const {
        std::size_t n = 0;
        for (const std::string& l : With("error: "))
            if (l.find("error: Adapter: ") != 0 && l.find("error: FetchComplete was unsuccessful") != 0) ++n;
        return n;
    }
};

Played Play(const std::filesystem::path& data, bool panels, bool sandbox = false) {
    app::RunnerOptions options;
    options.sandbox = sandbox;
    options.headless = true;
    options.trace = true;
    options.seconds = 60;
    options.calendar = 1700000000;
    options.dataDir = data;
    (panels ? options.autoplayPanels : options.autoplay) = true;
    std::ostringstream out, err;
    Played played;
    played.exitCode = app::Runner(options, out, err).Run();
    EXPECT_EQ(err.str(), "");
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) played.lines.push_back(line);
    return played;
}

using Lines = std::vector<std::string>;

TEST(ShellAutoplay, RoundGoesThroughBothLevelsAndBackToTheMenu) {
    testsupport::TempFolder folder("autoplay");
    const Played run = Play(folder.path() / "data", false);
    ASSERT_EQ(run.exitCode, 0);

    EXPECT_EQ(run.With("Scene loaded: "), (Lines{"info: Scene loaded: \"Splash\" (build position 0)",
                                                 "info: Scene loaded: \"PreLoading\" (build position 1)",
                                                 "info: Scene loaded: \"MainMenu\" (build position 2)",
                                                 "info: Scene loaded: \"SelectLevel\" (build position 3)",
                                                 "info: Scene loaded: \"MainGame 1\" (build position 4)",
                                                 "info: Scene loaded: \"LevelComplete\" (build position 7)",
                                                 "info: Scene loaded: \"MainGame 1\" (build position 4)",
                                                 "info: Scene loaded: \"LevelComplete\" (build position 7)",
                                                 "info: Scene loaded: \"MainMenu\" (build position 2)"}));
    // Every scripted click landed on a live button, and nothing went wrong on the way.
    EXPECT_EQ(run.Count("info: Click: "), 9u);
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Faults(), 0u);
    EXPECT_EQ(run.With("store: \"Level"),
              (Lines{"store: \"Level1Locked\" = 0", "store: \"Level2Locked\" = 1", "store: \"Level3Locked\" = 1",
                     "store: \"Level4Locked\" = 1", "store: \"Level5Locked\" = 1", "store: \"Level6Locked\" = 1",
                     "store: \"LevelSelected\" = 0", "store: \"LevelLocked\" = 1", "store: \"LevelSelected\" = 1",
                     "store: \"LevelLocked\" = 2"}));
    // The menu's first check only remembers the moment; each result screen asks and renews it.
    EXPECT_EQ(run.Count("store: \"oldDateTime\""), 3u);
    EXPECT_EQ(run.Count("PopUpManager: pop-up shown: \"RATE THIS GAME\""), 2u);
    // The splash's ad manager answers every screen: the menu's interstitial and the first result
    // screen's are shown (each closes itself after its time); the second result screen asks
    // while the next one is still loading, and gets nothing.
    EXPECT_EQ(run.Count("AdsInappManager: ShowInterstitial"), 3u);
    EXPECT_EQ(run.Count("AdsInappManager: ShowBanner"), 4u);
    EXPECT_EQ(run.Count("Ads: showing test interstitial"), 2u);
    EXPECT_EQ(run.Count("Ads: interstitial closed"), 2u);
    EXPECT_EQ(run.Count("no ad manager"), 0u);
    EXPECT_EQ(run.lines.back().substr(run.lines.back().find("] ") + 2),
              "run: time is up at 60.000 s after 3600 frames, in scene \"MainMenu\"");

    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(folder.path() / "data");
    EXPECT_EQ(store.GetInt("LevelLocked"), 2);
    EXPECT_EQ(store.GetInt("LevelSelected"), 1);
    EXPECT_TRUE(store.HasKey("oldDateTime"));
}

TEST(ShellAutoplay, PanelsOpenAndCloseChooseStarsAndQuitFromTheExitPanel) {
    testsupport::TempFolder folder("autoplay");
    const Played run = Play(folder.path() / "data", true);
    ASSERT_EQ(run.exitCode, 0);

    EXPECT_EQ(run.Count("Scene loaded: "), 3u);
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Faults(), 0u);
    EXPECT_EQ(run.Count("MainMenuUIManager: exit panel shown"), 3u);
    EXPECT_EQ(run.Count("MainMenuUIManager: exit panel hidden"), 2u);
    EXPECT_EQ(run.Count("AdsInappManager: HideBanner"), 3u);
    EXPECT_EQ(run.Count("AdsInappManager: ShowBanner"), 3u);  // the start, and each close
    EXPECT_EQ(run.Count("MainMenuUIManager: continue panel shown for more games"), 2u);
    EXPECT_EQ(run.Count("MainMenuUIManager: continue panel shown for the privacy policy"), 1u);
    EXPECT_EQ(run.With("Application: open link "),
              (Lines{"info: Application: open link https://nightfallstudio.example/games/nightfall-studio",
                     "info: Application: open link https://nightfallstudio.example/privacy/nightfall-studio",
                     "info: Application: open link market://details?id=com.nightfallstudio.horror"}));
    EXPECT_EQ(run.With("Rating1: "), (Lines{"info: Rating1: 3 stars chosen", "info: Rating1: 5 stars chosen",
                                            "info: Rating1: 1 star chosen", "info: Rating1: star panel closed",
                                            "info: Rating1: 4 stars chosen", "info: Rating1: star panel closed"}));
    EXPECT_EQ(run.lines.back().substr(run.lines.back().find("] ") + 2),
              "run: the game quit at 37.000 s after 2220 frames, in scene \"MainMenu\"");
}

TEST(ShellAutoplay, CommandLineTakesOneBuiltInScriptAtATime) {
    const app::CommandLine panels = app::CommandLine::Parse({"--headless", "--autoplay-panels"});
    ASSERT_EQ(panels.outcome(), app::CommandLine::Outcome::Run);
    EXPECT_TRUE(panels.options().autoplayPanels);
    EXPECT_FALSE(panels.options().autoplay);
    const app::CommandLine both = app::CommandLine::Parse({"--autoplay", "--autoplay-panels"});
    EXPECT_EQ(both.outcome(), app::CommandLine::Outcome::Error);
    EXPECT_NE(both.error().find("--autoplay and --autoplay-panels"), std::string::npos) << both.error();
}

TEST(ShellAutoplay, SandboxRoundHitsTheGhostAndEveryControlAnswers) {
    testsupport::TempFolder folder("sandbox");
    const Played run = Play(folder.path() / "data", false, true);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.With("Scene loaded: "), (Lines{"info: Scene loaded: \"PlayerSandbox\" (build position 0)"}));
    // The gun reports what its ray struck; the first shot goes straight into the ghost ahead.
    EXPECT_EQ(run.With("error: ").front(), "error: GhostBody");
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Count("info: Click: "), 6u) << "gun, reload, zoom twice, torch, axe: all found their buttons";
}

}  // namespace
