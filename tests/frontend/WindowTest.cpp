// The game in its window, under the tests' own X server: screenshots of scripted rounds, looked at
// as a person would (is the tap text there, are the menu's buttons where they belong, does the
// torch light the middle), and a recorded round replayed headless.

#include <SDL2/SDL.h>

#include <string>
#include <utility>

#include "engine/Renderer.h"
#include "engine/UI.h"
#include "player/PlayerController.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "scenes/PlayerSandbox.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"
#include "tests/frontend/WindowKit.h"

namespace {

using windowtest::Picture;
using windowtest::RunInWindow;

struct Folder : testsupport::TempFolder {
    Folder() : testsupport::TempFolder("window") {}
};

app::RunnerOptions Shots(std::initializer_list<std::pair<double, const char*>> shots, const Folder& folder) {
    app::RunnerOptions o;
    for (const auto& [time, name] : shots) o.window.screenshots.push_back({time, (folder.Path() / name).string()});
    return o;
}

TEST(WindowScreens, SplashShowsItsTapTextOnTheButtonAndTheTitleAtTheTop) {
    Folder folder;
    app::RunnerOptions o = Shots({{0.5, "splash.png"}}, folder);
    o.autoplay = true;
    o.seconds = 0.6;
    ASSERT_EQ(RunInWindow(o, folder.Path()).code, 0);
    const Picture p = Picture::Load(folder.Path() / "splash.png");
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.width, windowtest::kWidth);
    // "TAP TO CONTINUE" sits on its red button near the bottom: red around light letters.
    EXPECT_GT(p.Share(960, 180, 500, 110, windowtest::Red), 0.6f);
    EXPECT_GT(p.Share(960, 180, 400, 40, windowtest::Light), 0.05f);
    // The title in red near the top; the middle of the screen holds the consent panel, no red.
    EXPECT_GT(p.Share(960, 940, 400, 60, windowtest::Red), 0.1f);
    EXPECT_EQ(p.Share(960, 700, 800, 60, windowtest::Red), 0.0f);
}

TEST(WindowScreens, MenuButtonsStandInAColumnFromPlayAtTheTopToExit) {
    Folder folder;
    app::RunnerOptions o = Shots({{16.5, "menu.png"}}, folder);
    o.autoplay = true;
    o.seconds = 16.6;
    ASSERT_EQ(RunInWindow(o, folder.Path()).code, 0);
    const Picture p = Picture::Load(folder.Path() / "menu.png");
    ASSERT_FALSE(p.empty());
    for (int row = 0; row < 5; ++row) {
        const float y = 1080 - (320 + 140 * static_cast<float>(row));
        SCOPED_TRACE(row);
        // The button's red face left of its label, and the dark strip between two buttons.
        EXPECT_GT(p.Share(780, y, 80, 80, windowtest::Red), 0.9f);
        EXPECT_LT(p.Mean(780, y - 70, 80, 10), 20.0f);
    }
    // The label on the top button reads light on red.
    EXPECT_GT(p.Share(960, 760, 200, 40, windowtest::Light), 0.05f);
}

TEST(WindowScreens, TheTorchLightsTheMiddleAndLeavesTheCornersDark) {
    Folder folder;
    app::RunnerOptions o = Shots({{0.9, "gun.png"}, {3, "torch.png"}}, folder);
    o.sandbox = true;
    o.seconds = 3.1;
    const auto script = folder.Path() / "torch.txt";
    std::ofstream(script) << "1 click TorchButton\n";
    o.scriptPath = script;
    ASSERT_EQ(RunInWindow(o, folder.Path()).code, 0);
    const Picture gun = Picture::Load(folder.Path() / "gun.png"), torch = Picture::Load(folder.Path() / "torch.png");
    ASSERT_FALSE(gun.empty());
    ASSERT_FALSE(torch.empty());
    // Below the crosshair, where the beam falls on the floor and the ghost ahead.
    const float middle = torch.Mean(960, 430, 500, 200);
    // The corners, clear of the on-screen controls.
    const float corners = (torch.Mean(70, 1040, 100, 60) + torch.Mean(1870, 1040, 80, 60) +
                           torch.Mean(70, 40, 100, 60) + torch.Mean(1870, 40, 80, 60)) /
                          4;
    EXPECT_GT(middle, 2 * corners + 4) << "middle " << middle << ", corners " << corners;
    EXPECT_GT(middle, gun.Mean(960, 430, 500, 200) * 1.3f) << "the torch adds light";
}

// The player's brightness as the display adjusts it, given for the run as --set gives it: the
// sandbox's dim room opens up or closes down.
TEST(WindowScreens, BrightnessLiftsOrDeepensTheDarkPartsOfThePicture) {
    Folder folder;
    struct Run {
        const char* setting;
        Picture picture;
    };
    Run runs[] = {{nullptr, {}}, {"settings.brightness=0.85", {}}, {"settings.brightness=0.15", {}}};
    for (Run& run : runs) {
        app::RunnerOptions o = Shots({{0.9, "room.png"}}, folder);
        o.sandbox = true;
        o.seconds = 1;
        if (run.setting) o.serviceSettings.push_back(run.setting);
        ASSERT_EQ(RunInWindow(o, folder.Path()).code, 0);
        run.picture = Picture::Load(folder.Path() / "room.png");
        ASSERT_FALSE(run.picture.empty());
    }
    const float plain = runs[0].picture.Mean(960, 430, 500, 200);
    const float bright = runs[1].picture.Mean(960, 430, 500, 200);
    const float dark = runs[2].picture.Mean(960, 430, 500, 200);
    ASSERT_GT(plain, 5) << "the room is lit enough to see the change";
    EXPECT_GT(bright, plain * 1.4f) << "plain " << plain << ", bright " << bright;
    EXPECT_LT(dark, plain * 0.7f) << "plain " << plain << ", dark " << dark;
}

// The settings panel over the menu, in the desktop's window and on a phone held sideways: every
// row's bar where it belongs, its level filled from the left, and the close button's label light
// on its red face.
TEST(WindowScreens, TheSettingsPanelSetsOutItsRowsAtBothSizes) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{844, 390}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Folder folder;
        app::RunnerOptions o = Shots({{1.5, "settings.png"}}, folder);
        o.startScene = "MainMenu";
        o.seconds = 1.6;
        const auto script = folder.Path() / "settings.txt";
        std::ofstream(script) << "1 click SettingsButton\n1.1 click music_volume.Down\n";
        o.scriptPath = script;
        ASSERT_EQ(RunInWindow(o, folder.Path(), width, height).code, 0);
        const Picture p = Picture::Load(folder.Path() / "settings.png");
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.width, width);
        // The brightness bar half full: red on its left half, the grey track on its right.
        const float brightnessY = 1080 - 245, musicY = 1080 - 357;
        EXPECT_GT(p.Share(700, brightnessY, 60, 14, windowtest::Red), 0.8f);
        EXPECT_EQ(p.Share(840, brightnessY, 60, 14, windowtest::Red), 0.0f);
        // The music at 90 %: red up to near the right end.
        EXPECT_GT(p.Share(860, musicY, 30, 14, windowtest::Red), 0.8f);
        // CLOSE reads light on red.
        EXPECT_GT(p.Share(960, 1080 - 935, 200, 40, windowtest::Light), 0.03f);
    }
}

TEST(WindowScreens, TheFadeToTheMenuPassesThroughABlackFrame) {
    Folder folder;
    app::RunnerOptions o = Shots({{12, "before.png"}, {15.1, "a.png"}, {15.2, "b.png"}, {15.25, "c.png"}}, folder);
    o.autoplay = true;
    o.seconds = 15.3;
    ASSERT_EQ(RunInWindow(o, folder.Path()).code, 0);
    const Picture before = Picture::Load(folder.Path() / "before.png");
    ASSERT_FALSE(before.empty());
    // The loading spinner shows before the fade.
    EXPECT_GT(before.Share(960, 540, 160, 160, windowtest::Red), 0.1f);
    bool black = false;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        const Picture p = Picture::Load(folder.Path() / name);
        ASSERT_FALSE(p.empty());
        if (p.Mean(960, 540, 1920, 1080) < 1.5f && p.Share(960, 540, 1920, 1080, windowtest::Red) == 0) black = true;
    }
    EXPECT_TRUE(black);
}

// A bar that loses 60 % of its fill when the player is hit at 1 s, as the levels' health bar does.
class HitAtOneSecond : public engine::Component {
public:
    engine::Ref<engine::Image> bar;

protected:
    void Update() override {
        if (engine().time().time >= 1 && bar) bar->SetFillAmount(0.4f);
    }
};

TEST(WindowScreens, ABarShowsItsFillShrinkingFromTheLeft) {
    Folder folder;
    app::RunnerOptions o = Shots({{0.5, "full.png"}, {1.5, "hit.png"}}, folder);
    o.seconds = 1.6;
    o.registerScenes = [](engine::Engine& e) {
        e.RegisterScene("Bar", [](engine::Engine& engine) {
            auto& bar = engine.CreateObject("HealthBar").AddComponent<engine::Image>();
            bar.sprite = "health_bar_fill";
            bar.color = {0.8f, 0.05f, 0.05f, 1};
            bar.screenPosition = {960, 540};
            bar.size = {1000, 60};
            engine.CreateObject("Hits").AddComponent<HitAtOneSecond>().bar = engine::Ref<engine::Image>(&bar);
        });
    };
    ASSERT_EQ(RunInWindow(o, folder.Path()).code, 0);
    const Picture full = Picture::Load(folder.Path() / "full.png"), hit = Picture::Load(folder.Path() / "hit.png");
    ASSERT_FALSE(full.empty());
    EXPECT_NEAR(full.Share(960, 540, 1000, 40, windowtest::Red), 1.0f, 0.03f);
    EXPECT_NEAR(hit.Share(960, 540, 1000, 40, windowtest::Red), 0.4f, 0.03f);
    EXPECT_GT(hit.Share(460 + 200, 540, 380, 40, windowtest::Red), 0.97f) << "what is left is on the left";
}

TEST(WindowScreens, TheLoadingBarIsDrawnFullBeforeTheNextSceneComesIn) {
    Folder folder;
    // A picture after the swap, so a frame of the new scene is drawn too.
    app::RunnerOptions o = Shots({{3.5, "after.png"}}, folder);
    o.seconds = 3.6;
    float fullest = 0;
    bool swapped = false;
    o.window.onDrawn = [&](const frontend::SceneView& view) {
        for (const frontend::UiItem& item : view.ui) {
            if (item.name == "Title" && item.kind == frontend::UiItem::Kind::Text && item.text == "THE HOUSE")
                swapped = true;
            if (item.name == "LoadingBar" && !swapped) fullest = std::max(fullest, item.fill);
        }
    };
    o.registerScenes = [](engine::Engine& e) {
        e.RegisterScene("Loading", scenes::BuildLoading);
        // A plain screen in the level's place: what matters is the frame before the swap.
        e.RegisterScene("MainGame", [](engine::Engine& g) {
            scenes::BuildScreenFrame(g, {"THE HOUSE", engine::Color::White(), engine::Color::Black()});
        });
    };
    ASSERT_EQ(RunInWindow(o, folder.Path()).code, 0);
    EXPECT_TRUE(swapped);
    EXPECT_FLOAT_EQ(fullest, 1.0f);
}

TEST(WindowScreens, AScreenshotWhoseTimeNeverComesFailsTheRun) {
    Folder folder;
    app::RunnerOptions o = Shots({{5, "late.png"}}, folder);
    o.sandbox = true;
    o.seconds = 1;
    const windowtest::Ran ran = RunInWindow(o, folder.Path());
    EXPECT_EQ(ran.code, app::Runner::kExitFailed);
    EXPECT_NE(ran.err.find("the run ended before 5 s"), std::string::npos) << ran.err;
}

// The first level as the defeat round plays it: the bot walks the road with the gun in hand, the
// script takes the torch out at 64 s, and the bot stands still for the first enemy, whose hits
// come from 79.2 s, one every 1.5 s (the level starts at 27.2 s, after the menu's interstitial).
TEST(WindowLevel, TheTorchLightsTheRoadAheadAndTheHealthBarLosesFillWithEachHit) {
    Folder folder;
    app::RunnerOptions o = Shots({{63.5, "gun.png"}, {79, "torch.png"}, {83, "hit.png"}}, folder);
    o.autoplayDefeat = true;
    o.seconds = 83.05;
    const auto script = folder.Path() / "torch.txt";
    std::ofstream(script) << "64 click " << scenes::rig::kTorchButtonName << "\n";
    o.scriptPath = script;
    frontend::UiItem bar;
    o.window.onDrawn = [&](const frontend::SceneView& view) {
        for (const frontend::UiItem& item : view.ui)
            if (item.name == scenes::mainlevels::kHealthBarName) bar = item;
    };
    const windowtest::Ran ran = RunInWindow(o, folder.Path());
    ASSERT_EQ(ran.code, 0) << ran.err;
    ASSERT_NE(ran.out.find("Player hit: 10, health 70"), std::string::npos) << "three hits by 83 s";
    const Picture gun = Picture::Load(folder.Path() / "gun.png"), torch = Picture::Load(folder.Path() / "torch.png"),
                  hit = Picture::Load(folder.Path() / "hit.png");
    ASSERT_FALSE(gun.empty() || torch.empty() || hit.empty());

    // The beam on the road and the enemy in the middle; the corners clear of the controls (the
    // sky above, the moonlit verge at the feet).
    const float middle = torch.Mean(960, 400, 500, 160);
    const float corners = (torch.Mean(150, 900, 100, 60) + torch.Mean(1870, 1040, 80, 60) +
                           torch.Mean(60, 40, 100, 60) + torch.Mean(1870, 40, 80, 60)) /
                          4;
    EXPECT_GT(middle, 2 * corners + 4) << "middle " << middle << ", corners " << corners;
    EXPECT_GT(middle, gun.Mean(960, 400, 500, 160) * 1.3f) << "the torch adds light";

    // The bar as the engine has it: full before the first hit, then what is left, from the left.
    auto filled = [&](const Picture& p, float share) {
        const float left = bar.centre.x - bar.size.x / 2;
        return p.Share(left + bar.size.x * share / 2, bar.centre.y, bar.size.x * share, bar.size.y * 0.6f,
                       windowtest::BrightRed);
    };
    EXPECT_NEAR(bar.fill, 0.7f, 1e-4f);
    EXPECT_GT(filled(torch, 1), 0.97f);
    EXPECT_NEAR(filled(hit, 1), bar.fill, 0.03f);
    EXPECT_GT(filled(hit, bar.fill - 0.03f), 0.97f) << "what is left is on the left";
}

// The second level's hint card, open while the game stands still: its lines light on the card,
// inside its edges, and none on the dimmed screen either side of it.
TEST(WindowLevel, TheHintCardsTextStaysOnTheCard) {
    Folder folder;
    app::RunnerOptions o = Shots({{5.5, "hint.png"}}, folder);
    o.autoplay = true;
    o.startScene = scenes::mainlevels::kSceneName;
    o.level = 2;
    o.seconds = 5.6;
    frontend::UiItem text;
    o.window.onDrawn = [&](const frontend::SceneView& view) {
        for (const frontend::UiItem& item : view.ui)
            if (item.name == "HintText") text = item;
    };
    const windowtest::Ran ran = RunInWindow(o, folder.Path());
    ASSERT_EQ(ran.code, 0) << ran.err;
    const Picture p = Picture::Load(folder.Path() / "hint.png");
    ASSERT_FALSE(p.empty());
    ASSERT_GE(text.size.y, 80) << "the card's text on show, over more than one line";
    // The card spans x 310 to 1610: the text rows light within, dark beyond.
    EXPECT_GT(p.Share(960, text.centre.y, 1100, text.size.y, windowtest::Light), 0.02f);
    EXPECT_EQ(p.Share(155, text.centre.y, 290, text.size.y, windowtest::Light), 0.0f);
    EXPECT_EQ(p.Share(1765, text.centre.y, 290, text.size.y, windowtest::Light), 0.0f);
    EXPECT_GE(text.centre.x - text.size.x / 2, 330);
    EXPECT_LE(text.centre.x + text.size.x / 2, 1590);
}

// What a person does in the window, pushed as desktop events when the game's clock gets there.
struct Act {
    double time;
    SDL_Event event;
};

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// The menu's interstitial in the window: it lies over level select while the game stands still
// under it, and a person's taps on it reach it all the same, the close box last.
TEST(WindowAds, AFullScreenAdOverTheHeldGameTakesItsTapsAndClosesFromItsCloseBox) {
    Folder folder;
    // The tap button, PLAY (as below); then the ad's middle and its close box (reference 1830,
    // 990 from the bottom: window 1220, 60).
    std::vector<Act> acts = {
        {1.0, Mouse(SDL_MOUSEBUTTONDOWN, 640, 600)},  {1.1, Mouse(SDL_MOUSEBUTTONUP, 640, 600)},
        {16.5, Mouse(SDL_MOUSEBUTTONDOWN, 640, 213)}, {16.6, Mouse(SDL_MOUSEBUTTONUP, 641, 214)},
        {20.5, Mouse(SDL_MOUSEBUTTONDOWN, 640, 360)}, {20.6, Mouse(SDL_MOUSEBUTTONUP, 640, 360)},
        {21.0, Mouse(SDL_MOUSEBUTTONDOWN, 1220, 60)}, {21.1, Mouse(SDL_MOUSEBUTTONUP, 1220, 60)},
    };
    std::size_t next = 0;
    int heldFrames = 0;
    app::RunnerOptions o = Shots({{20.8, "ad.png"}}, folder);
    o.seconds = 22;
    o.window.beforeEvents = [&](const engine::Engine& engine) {
        heldFrames += engine.held() ? 1 : 0;
        for (; next < acts.size() && engine.time().unscaledTime >= acts[next].time; ++next)
            SDL_PushEvent(&acts[next].event);
    };
    const windowtest::Ran ran = RunInWindow(o, folder.Path());
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_EQ(next, acts.size());
    const auto at = [&](const std::string& line) {
        const std::size_t found = ran.out.find(line);
        return found == std::string::npos ? -1.0 : std::stod(ran.out.substr(ran.out.rfind('[', found) + 1));
    };
    const double shown = at("Ads: showing test interstitial");
    ASSERT_GT(shown, 19.0) << ran.out;
    EXPECT_GT(at("Ads: the game stands still under the interstitial"), shown);
    EXPECT_GT(at("Ads: interstitial clicked"), 20.4);
    const double closed = at("Ads: interstitial closed");
    EXPECT_NEAR(closed, 21.0, 0.1) << "closed by the tap, long before its five seconds";
    EXPECT_GT(at("Ads: the game resumes after the interstitial"), closed);
    EXPECT_NEAR(heldFrames, (closed - shown) * 60, 2);
    const Picture ad = Picture::Load(folder.Path() / "ad.png");
    ASSERT_FALSE(ad.empty());
    EXPECT_GT(ad.Share(960, 300, 600, 200, windowtest::Light), 0.9f) << "the placeholder over the screen";
}

TEST(WindowRecording, ARoundPlayedInTheWindowReplaysHeadlessToTheSameTrace) {
    Folder folder;
    const auto recording = folder.Path() / "round.txt";
    // The tap button (reference 960, 180 from the bottom: window 640, 600), PLAY on the menu
    // (960, 760: window 640, 213), then the first level's complete button, a walk key and Escape.
    std::vector<Act> acts = {
        {1.0, Mouse(SDL_MOUSEBUTTONDOWN, 640, 600)},   {1.1, Mouse(SDL_MOUSEBUTTONUP, 640, 600)},
        {16.5, Mouse(SDL_MOUSEBUTTONDOWN, 640, 213)},  {16.6, Mouse(SDL_MOUSEBUTTONUP, 641, 214)},
        {18.0, Key(SDL_KEYDOWN, SDL_SCANCODE_W)},      {18.5, Key(SDL_KEYUP, SDL_SCANCODE_W)},
        {19.0, Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)}, {19.05, Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE)},
    };
    std::size_t next = 0;
    app::RunnerOptions o;
    o.seconds = 21;
    o.recordPath = recording;
    o.window.beforeEvents = [&](const engine::Engine& engine) {
        for (; next < acts.size() && engine.time().unscaledTime >= acts[next].time; ++next)
            SDL_PushEvent(&acts[next].event);
    };
    const windowtest::Ran played = RunInWindow(o, folder.Path());
    ASSERT_EQ(played.code, 0) << played.err;
    EXPECT_EQ(next, acts.size());
    EXPECT_NE(played.out.find("input: click \"TapButton\""), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("Scene loaded: \"SelectLevel\""), std::string::npos) << played.out;

    app::RunnerOptions replay;
    replay.headless = true;
    replay.seconds = 21;
    replay.scriptPath = recording;
    replay.calendar = windowtest::kCalendar;
    replay.trace = true;
    // From the same progress folder contents: none.
    std::filesystem::remove_all(folder.Path() / "data");
    replay.dataDir = folder.Path() / "data";
    std::ostringstream out, err;
    ASSERT_EQ(app::Runner(replay, out, err).Run(), 0) << err.str();
    EXPECT_EQ(out.str(), played.out);
}

SDL_Event Button(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Motion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// Mouse look and the walking keys in the sandbox's window, recorded and replayed headless: the
// same trace, and the body where the window left it, turned by the mouse's counts and walked by W.
TEST(WindowRecording, MouseLookAndTheWalkKeysReplayHeadlessToTheSameView) {
    Folder folder;
    const auto recording = folder.Path() / "look.txt";
    // The right button locks the cursor for mouse look; 10 motions of 250 counts to the right
    // (a quarter turn) and 50 up, across frames; then W for a second.
    std::vector<Act> acts = {{0.5, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT)}};
    for (int i = 0; i < 10; ++i) acts.push_back({1.0 + 0.02 * i, Motion(250, -50)});
    acts.push_back({1.5, Key(SDL_KEYDOWN, SDL_SCANCODE_W)});
    acts.push_back({2.5, Key(SDL_KEYUP, SDL_SCANCODE_W)});
    std::size_t next = 0;
    app::RunnerOptions o;
    o.sandbox = true;
    o.seconds = 3;
    o.recordPath = recording;
    o.headless = false;
    o.window.realTime = false;
    o.window.width = windowtest::kWidth;
    o.window.height = windowtest::kHeight;
    o.calendar = windowtest::kCalendar;
    o.trace = true;
    o.window.beforeEvents = [&](const engine::Engine& engine) {
        for (; next < acts.size() && engine.time().unscaledTime >= acts[next].time; ++next)
            SDL_PushEvent(&acts[next].event);
    };
    std::ostringstream playedOut, playedErr;
    app::Runner played(o, playedOut, playedErr);
    ASSERT_EQ(played.Run(), 0) << playedErr.str();
    EXPECT_EQ(next, acts.size());
    EXPECT_NE(playedOut.str().find("input: look 250 50"), std::string::npos) << playedOut.str();
    EXPECT_EQ(playedOut.str().find("input: pointerdown \"LookArea\""), std::string::npos)
        << "mouse look leaves the look area alone";
    const engine::GameObject* body = played.engine()->FindWithTag("Player");
    ASSERT_NE(body, nullptr);
    const engine::Vec3 forward = body->transform.forward();
    EXPECT_NEAR(std::abs(forward.x), 1, 1e-3) << "a quarter turn: " << forward.x << " " << forward.z;
    EXPECT_NEAR(body->GetComponent<Quillbrook::PlayerController>()->rotationX, -18, 1e-3);

    app::RunnerOptions replay;
    replay.headless = true;
    replay.sandbox = true;
    replay.seconds = 3;
    replay.scriptPath = recording;
    replay.calendar = windowtest::kCalendar;
    replay.trace = true;
    std::ostringstream out, err;
    app::Runner again(replay, out, err);
    ASSERT_EQ(again.Run(), 0) << err.str();
    EXPECT_EQ(out.str(), playedOut.str());
    const engine::GameObject* replayed = again.engine()->FindWithTag("Player");
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(replayed->transform.rotation(), body->transform.rotation());
    EXPECT_EQ(replayed->transform.position(), body->transform.position());
    EXPECT_GT(engine::Vec3::Distance(body->transform.position(), scenes::sandbox::kSpawn), 2) << "W walked";
}

}  // namespace
