// The ad flow of the real opening, read off the trace of headless runs on one data folder: the
// first-open counter over three launches, and an app-open ad on a return to the foreground.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "tests/support/TempFolder.h"

namespace {

using Lines = std::vector<std::string>;

// The stamped lines of a run that contain `part`, stamp included ("[  10.017] info: ...").
struct Trace {
    Lines lines;
    Lines With(const std::string& part) const {
        Lines found;
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) found.push_back(l);
        return found;
    }
};

Trace Launch(const std::filesystem::path& data, double seconds, const std::filesystem::path& script = {}) {
    app::RunnerOptions options;
    options.headless = true;
    options.trace = true;
    options.seconds = seconds;
    options.calendar = 1700000000;
    options.dataDir = data;
    options.autoplay = true;  // the tap on the splash at 1 s
    options.scriptPath = script;
    std::ostringstream out, err;
    EXPECT_EQ(app::Runner(options, out, err).Run(), 0);
    EXPECT_EQ(err.str(), "");
    Trace run;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

// The network is ready at 0.267 s (the 0.25 s start-up after the first frame). The pre-loading
// screen asks for its app-open ad at 10.017 s.
TEST(AdTimeline, TheFirstTwoLaunchesShowNoAppOpenAdAndTheThirdShowsOne) {
    testsupport::TempFolder folder("ads");
    const auto data = folder.path() / "data";

    const Trace first = Launch(data, 14);
    EXPECT_EQ(first.With("Ads: initialised"),
              (Lines{"[   0.267 #16 services] info: Ads: initialised (1 adapters, 1 ready)"}));
    EXPECT_EQ(first.With("store: \"notOpeningFirstTime\""),
              (Lines{"[   0.267 #16 engine] store: \"notOpeningFirstTime\" = 1"}));
    // First requests 1 s (interstitial), 10 s (banner) and 11 s (app-open, a first launch).
    EXPECT_EQ(first.With("load requested"),
              (Lines{"[   1.267 #76 services] info: Ads: interstitial load requested (unit nightfall-interstitial)",
                     "[  10.267 #616 services] info: Ads: banner load requested (unit nightfall-banner)",
                     "[  11.267 #676 services] info: Ads: app-open load requested (unit nightfall-appopen)"}));
    EXPECT_EQ(first.With("AdsInappManager: app-open ad requested").size(), 1u);
    EXPECT_TRUE(first.With("Ads: showing test app-open").empty());

    const Trace second = Launch(data, 14);
    EXPECT_EQ(second.With("store: \"notOpeningFirstTime\""),
              (Lines{"[   0.267 #16 engine] store: \"notOpeningFirstTime\" = 2",
                     "[  10.017 #601 engine] store: \"notOpeningFirstTime\" = 3"}));
    EXPECT_EQ(second.With("app-open load requested"),
              (Lines{"[  11.267 #676 services] info: Ads: app-open load requested (unit nightfall-appopen)"}));
    EXPECT_TRUE(second.With("Ads: showing test app-open").empty());

    // From the third launch on: requested 0.5 s after the network is ready, loaded a second
    // later, and shown 1.5 s after the pre-loading screen asks, over the loading panel.
    const Trace third = Launch(data, 14);
    EXPECT_TRUE(third.With("store: \"notOpeningFirstTime\"").empty());
    EXPECT_EQ(third.With("app-open load"),
              (Lines{"[   0.767 #46 services] info: Ads: app-open load requested (unit nightfall-appopen)",
                     "[   1.767 #106 services] info: Ads: app-open loaded"}));
    EXPECT_EQ(third.With("Ads: showing test app-open"),
              (Lines{"[  11.517 #691 services] info: Ads: showing test app-open (unit nightfall-appopen)"}));
}

TEST(AdTimeline, AReturnToTheForegroundShowsALoadedAppOpenAdEvenOnTheFirstLaunch) {
    testsupport::TempFolder folder("ads");
    const auto script = folder.path() / "away.txt";
    std::ofstream(script) << "13 background\n14 foreground\n";
    const Trace run = Launch(folder.path() / "data", 20, script);
    EXPECT_EQ(run.With("Ads: app-open loaded"), (Lines{"[  12.267 #736 services] info: Ads: app-open loaded"}));
    // Back at 14 s (heard in that frame), shown 1.5 s of game time later.
    ASSERT_EQ(run.With("Ads: showing test app-open").size(), 1u);
    EXPECT_EQ(run.With("Ads: showing test app-open")[0].substr(0, 10), "[  15.500 ");
}

}  // namespace
