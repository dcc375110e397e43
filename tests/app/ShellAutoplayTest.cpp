// The built-in scripts played through the headless runner on the game's real scenes.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/CharacterController.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "player/FPSGun.h"
#include "player/PlayerController.h"
#include "scenes/PlayerRig.h"
#include "scenes/PlayerSandbox.h"
#include "tests/app/PlayedRound.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

using apptest::Played;

enum class Round { Shell, Panels, Sandbox, Defeat };

Played Play(const std::filesystem::path& data, Round round,
            std::function<void(engine::Engine&)> registerScenes = nullptr, std::vector<std::string> services = {}) {
    app::RunnerOptions options;
    options.registerScenes = std::move(registerScenes);
    options.serviceSettings = std::move(services);
    options.sandbox = round == Round::Sandbox;
    options.headless = true;
    options.trace = true;
    options.seconds = round == Round::Shell || round == Round::Defeat ? 400 : 60;
    options.calendar = 1700000000;
    options.dataDir = data;
    (round == Round::Panels   ? options.autoplayPanels
     : round == Round::Defeat ? options.autoplayDefeat
                              : options.autoplay) = true;
    std::ostringstream out, err;
    const int code = app::Runner(options, out, err).Run();
    EXPECT_EQ(err.str(), "");
    return Played::From(code, out.str(), err.str());
}

using apptest::Lines;

// Lines of the round and the channel each comes from.
const std::pair<std::string, std::string> kChannels[] = {
    {"bot: ", "bot"},
    {"info: Scene loaded: ", "engine"},
    {"store: ", "engine"},
    {"info: Ads: showing ", "services"},
    {"info: Checkpoint: ", "level"},
    {"input: ", "run"},
};

// The round as a first-time player meets it: the opening, the cutscene watched to its end with the
// tutorial closed on the way, the walk from checkpoint to checkpoint through the real physics, the
// enemies shot, the hint card read, the level complete; then the second level and the menu.
TEST(ShellAutoplay, TheBotPlaysTheFirstLevelToItsEndAndGoesOnToTheSecond) {
    testsupport::TempFolder folder("autoplay");
    const Played run = Play(folder.path() / "data", Round::Shell);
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
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Faults(), 0u);
    // Every line stamped with its time, frame and channel, in time order (what the bot feeds a
    // frame, and what it makes the game write, carries that frame's stamp). The error-level lines
    // the game writes by design are marked: the three fetches that find no remote source, and
    // the gun naming what each shot struck.
    const std::regex stamp(R"(^\[ *([0-9]+\.[0-9]{3}) #([0-9]+) (engine|level|services|bot|run)\] (.*)$)");
    double lastTime = 0;
    long long lastFrame = 0;
    for (const std::string& line : run.lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamp)) << line;
        EXPECT_GE(std::stod(m[1]), lastTime) << line;
        EXPECT_GE(std::stoll(m[2]), lastFrame) << line;
        lastTime = std::stod(m[1]);
        lastFrame = std::stoll(m[2]);
        const std::string channel = m[3], rest = m[4];
        if (rest.rfind("error (specified): ", 0) == 0) {
            const std::string text = rest.substr(19);
            if (channel == "services") {
                EXPECT_EQ(text, "FetchComplete was unsuccessful\\nLastFetchStatus: Failure");
            } else {
                EXPECT_TRUE(channel == "level" && text.find(' ') == std::string::npos) << line;
            }
        }
        for (const auto& [start, expected] : kChannels)
            if (rest.rfind(start, 0) == 0) {
                EXPECT_EQ(channel, expected) << line;
            }
    }
    EXPECT_EQ(run.Count("] error (specified): FetchComplete was unsuccessful"), 3u);
    EXPECT_GT(run.Count("level] error (specified): "), 20u) << "the gun's hits";

    // The first level, up to its complete screen.
    const Played first = run.Part("Scene loaded: \"MainGame 1\"", "Scene loaded: \"LevelComplete\"");
    // The cutscene plays its 24 s, through both of the car's markers; the tutorial is closed.
    const double levelStart = first.TimeOf("Scene loaded: \"MainGame 1\"");
    EXPECT_EQ(first.Count("bot: closing the tutorial"), 1u);
    EXPECT_NEAR(first.TimeOf("bot: heading for \"RoadAhead\"") - levelStart, 24, 0.1);
    EXPECT_EQ(first.Count("info: Car"), 2u);

    // Every checkpoint in its order, the two groups released and shot, the card read, the end.
    EXPECT_EQ(
        first.With("info: Checkpoint: "),
        (Lines{"info: Checkpoint: \"RoadAhead\"", "info: Checkpoint: \"TheBend\"", "info: Checkpoint: \"EastRoad\"",
               "info: Checkpoint: \"GardenGate\"", "info: Checkpoint: \"TheWell\"", "info: Checkpoint: \"Hallway\"",
               "info: Checkpoint: \"BackRoom\" (final)"}));
    EXPECT_EQ(first.With("Enemies released: "),
              (Lines{"info: Enemies released: \"RoadGhoul\"", "info: Enemies released: \"GardenGhouls\""}));
    EXPECT_EQ(first.Count("EnemyAgent: "), 6u) << "three enemies noticed the player and died";
    EXPECT_EQ(first.Count("\" is down"), 3u);
    EXPECT_EQ(first.Count("bot: read the hint card; closing it"), 1u);
    EXPECT_EQ(first.Count("info: TRIGGER"), 2u) << "the girl at the gate and the ghost at the door";
    EXPECT_GE(first.Count("info: Jumpscare: "), 1u) << "the scare clock fires during the walk";
    EXPECT_EQ(first.Count("info: LEVEL COMPLETE"), 1u);
    EXPECT_EQ(first.Count("Player hit: "), 0u) << "it shoots them before they reach it";
    // Then the second level to its end (every level's own round: EveryLevelRoundTest).
    EXPECT_EQ(run.Count("info: LEVEL COMPLETE"), 2u);
    EXPECT_EQ(run.With("bot: the level is done; "),
              (Lines{"bot: the level is done; pressing NextButton", "bot: the level is done; pressing MenuButton"}));
    const std::string last = run.lines.back().substr(run.lines.back().find("] ") + 2);
    EXPECT_EQ(last.rfind("run: the game quit at ", 0), 0u) << last;
    EXPECT_NE(last.find("in scene \"MainMenu\""), std::string::npos) << last;

    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(folder.path() / "data");
    EXPECT_EQ(store.GetInt("LevelLocked"), 2);
    EXPECT_EQ(store.GetInt("LevelSelected"), 1);
    EXPECT_EQ(store.GetInt("FirstTime"), 1);
    EXPECT_TRUE(store.HasKey("oldDateTime"));

    // A second round on the same progress: the tutorial was closed, so the first level starts at
    // once, without the car.
    const Played again = Play(folder.path() / "data", Round::Shell);
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_NEAR(again.TimeOf("bot: heading for \"RoadAhead\"") - again.TimeOf("Scene loaded: \"MainGame 1\""), 0, 0.05);
    EXPECT_EQ(again.Count("info: Car"), 0u);
    EXPECT_EQ(again.Count("bot: closing the tutorial"), 0u);
    EXPECT_EQ(again.Count("info: LEVEL COMPLETE"), 2u);
    EXPECT_EQ(again.Count("warning: "), 0u);
}

// The round the enemies win: the cutscene skipped, the bot stands when the first enemy comes, the
// health bar falls hit by hit, the player dies and the failed screen follows.
TEST(ShellAutoplay, TheDefeatRoundEndsOnTheFailedScreen) {
    testsupport::TempFolder folder("autoplay");
    const Played run = Play(folder.path() / "data", Round::Defeat);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Count("bot: skipping the cutscene"), 1u);
    EXPECT_EQ(run.Count("MainGameManager: cutscene skipped"), 1u);
    const Lines hits = run.With("Player hit: ");
    ASSERT_EQ(hits.size(), 10u);
    for (std::size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(hits[i], "info: Player hit: 10, health " + std::to_string(90 - 10 * static_cast<int>(i)));
    EXPECT_EQ(run.Count("info: Player died"), 1u);
    EXPECT_EQ(run.Count("info: LEVEL COMPLETE"), 0u);
    EXPECT_GT(run.TimeOf("Scene loaded: \"LevelFailed\""), run.TimeOf("info: Player died"));
    EXPECT_EQ(run.Count("bot: the level is lost; pressing MenuButton"), 1u);
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Faults(), 0u);
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(folder.path() / "data");
    EXPECT_EQ(store.GetInt("LevelLocked"), 0) << "nothing unlocked by a lost level";
}

TEST(ShellAutoplay, PanelsOpenAndCloseChooseStarsAndQuitFromTheExitPanel) {
    testsupport::TempFolder folder("autoplay");
    const Played run = Play(folder.path() / "data", Round::Panels);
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
    EXPECT_NE(
        both.error().find("--autoplay and --autoplay-panels cannot go together: they are different built-in rounds"),
        std::string::npos)
        << both.error();
    EXPECT_EQ(app::CommandLine::Parse({"--autoplay-defeat", "--autoplay"}).outcome(), app::CommandLine::Outcome::Error);
    EXPECT_EQ(app::CommandLine::Parse({"--sandbox", "--autoplay-defeat"}).outcome(), app::CommandLine::Outcome::Error);
}

TEST(ShellAutoplay, SandboxRoundHitsTheGhostAndEveryControlAnswers) {
    testsupport::TempFolder folder("sandbox");
    const Played run = Play(folder.path() / "data", Round::Sandbox);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.With("Scene loaded: "), (Lines{"info: Scene loaded: \"PlayerSandbox\" (build position 0)"}));
    // The gun reports what its ray struck; the first shot goes straight into the ghost ahead.
    ASSERT_FALSE(run.With("error (specified): ").empty());
    EXPECT_EQ(run.With("error (specified): ").front(), "error (specified): GhostBody");
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Count("info: Click: "), 6u) << "gun, reload, zoom twice, torch, axe: all found their buttons";
}

// The body as the sandbox round leaves it on each frame.
struct BodyFrame {
    engine::Vec3 centre;
    float height;
    float crouchedHeight;  // the controller's own setting
    bool crouchKey;
};

class BodyProbe : public engine::Component {
public:
    std::vector<BodyFrame>* frames = nullptr;

protected:
    void Update() override {
        const engine::GameObject* body = engine().Find(scenes::rig::kBodyName);
        const auto* capsule = body->GetComponent<engine::CharacterController>();
        const auto* player = body->GetComponent<Quillbrook::PlayerController>();
        frames->push_back({body->transform.position(), capsule->height, player->CroughHeight,
                           engine().input().GetKey(player->CroughKey)});
    }
};

TEST(ShellAutoplay, SandboxRoundShootsTwiceCrouchesUnderTheCeilingStaysDownThereAndStandsOnceOut) {
    testsupport::TempFolder folder("sandbox");
    std::vector<BodyFrame> frames;
    const Played run = Play(folder.path() / "data", Round::Sandbox, [&frames](engine::Engine& e) {
        e.RegisterScene(scenes::sandbox::kSceneName, [&frames](engine::Engine& engine) {
            scenes::BuildPlayerSandbox(engine);
            engine.CreateObject("BodyProbe").AddComponent<BodyProbe>().frames = &frames;
        });
    });
    ASSERT_EQ(run.exitCode, 0);
    // Both shots land: the second comes after the first one's lock, not on the frame it ends.
    std::vector<double> hits;
    for (const std::string& l : run.lines)
        if (l.find("error (specified): GhostBody") != std::string::npos) hits.push_back(std::stod(l.substr(1)));
    ASSERT_EQ(hits.size(), 2u) << "a shot was lost";
    EXPECT_GT(hits[1] - hits[0], FPSGun::kShotLockSeconds);

    // The head-room probe looks straight up from the eye: the body is under the ceiling while
    // its centre is within the ceiling's span.
    const engine::Vec3 ceiling = scenes::sandbox::kLowCeilingCentre, span = scenes::sandbox::kLowCeilingSize;
    auto under = [&](const BodyFrame& f) {
        return std::abs(f.centre.x - ceiling.x) < span.x / 2 && std::abs(f.centre.z - ceiling.z) < span.z / 2;
    };
    bool reachedMiddle = false, letGoUnder = false;
    std::size_t lastUnder = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!under(frames[i])) continue;
        lastUnder = i;
        EXPECT_LT(frames[i].height, frames[i].crouchedHeight + 0.01f)
            << "the head rose under the ceiling on frame " << i;
        reachedMiddle = reachedMiddle || std::abs(frames[i].centre.x - ceiling.x) < 0.25f;
        letGoUnder = letGoUnder || !frames[i].crouchKey;
    }
    EXPECT_TRUE(reachedMiddle) << "the walk stopped short of the ceiling's middle";
    EXPECT_TRUE(letGoUnder) << "the crouch key was never let go under the ceiling";
    // Out again, with the key up all the while, the body stands to its full height.
    ASSERT_GT(lastUnder, 0u);
    bool stood = false;
    for (std::size_t i = lastUnder + 1; i < frames.size() && !stood; ++i) {
        EXPECT_FALSE(frames[i].crouchKey);
        stood = frames[i].height > scenes::rig::kBodyHeight - 0.01f;
    }
    EXPECT_TRUE(stood) << "the head never rose after the walk out";
}

}  // namespace

namespace {

// The promotion's picture on a server that sends a byte a second. No frame waits for it: the
// round plays to its end on the frame it ends on without a server, each download ends at the
// web time limit on the game's clock and is retried as a connection error is. The only answer
// the network gives this run is "none in time", which the game's clock decides, so a second run
// from the same folder contents gives the same trace line for line. (Headless, the game's clock
// is held to the wall's while a download is out, so each try waits its time limit in real time:
// a short limit keeps the run short.)
TEST(ShellAutoplay, APromotionServerThatTricklesHoldsNoFrameAndTheRunReplaysToTheSameTrace) {
    testsupport::StallingServer server(testsupport::StallingServer::Mode::Trickle);
    ASSERT_TRUE(server.ok());
    testsupport::TempFolder folder("trickle");
    const std::string picture = server.Url("/promo.png");
    const std::filesystem::path remote = folder.path() / "remote.json";
    std::ofstream(remote) << R"({"cross_promo_game_id": "market://details?id=com.example.other", )"
                          << R"("cross_promo_game_image": ")" << picture << R"("})";
    const std::vector<std::string> services = {"remote_config.source=" + remote.string(), "web.time_limit_seconds=2"};
    const std::filesystem::path data = folder.path() / "data";
    const Played played = Play(data, Round::Panels, nullptr, services);
    EXPECT_EQ(played.exitCode, 0);
    const std::string unanswered =
        "WebRequests: " + picture + ": ConnectionError (no answer within the time limit of 2 s of game time)";
    EXPECT_GE(played.Count(unanswered), 2u);
    EXPECT_EQ(played.Count("error: Connection Error!"), played.Count(unanswered));
    EXPECT_EQ(played.lines.back().substr(played.lines.back().find("] ") + 2),
              "run: the game quit at 37.000 s after 2220 frames, in scene \"MainMenu\"");

    std::filesystem::remove_all(data);
    const Played again = Play(data, Round::Panels, nullptr, services);
    EXPECT_EQ(again.lines, played.lines);
}

// A headless run reads a web source. Its frames pass game time far faster than the wall's, but
// while a request is out the game's clock is held to the wall's, so a host that takes half a
// second to answer still answers well within the web time limit, and the values are stored.
TEST(ShellAutoplay, AHeadlessRunReadsAWebSourceThatTakesItsTime) {
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/remote-config.json",
                 testsupport::LoopbackHttpServer::Reply{200, {}, R"({"banner_ad_refresh_rate": 7})", "\"v1\""});
    server.HoldAnswers(true);
    std::thread slow([&server] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server.HoldAnswers(false);
    });
    testsupport::TempFolder folder("web-source");
    const std::string source = server.Url("/remote-config.json");
    const Played played = Play(folder.path() / "data", Round::Panels, nullptr, {"remote_config.source=" + source});
    slow.join();
    EXPECT_EQ(played.exitCode, 0);
    EXPECT_EQ(played.Count("no answer within the time limit"), 0u);
    EXPECT_EQ(played.Count("RemoteConfig: fetch succeeded: 1 values from " + source), 1u);
    EXPECT_GE(played.Count("Remote data loaded and ready for use."), 2u) << "the splash's fetch and the menu's";
    EXPECT_GE(played.Count("store: \"banner_ad_refresh_rate\" = 7"), 1u);
    EXPECT_EQ(server.Requests().front().status, 200);
    for (std::size_t k = 1; k < server.Requests().size(); ++k) EXPECT_EQ(server.Requests()[k].status, 304);
}

}  // namespace
