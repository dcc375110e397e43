// The front end's parts that need no window: sounds by clip name, the mixer following the
// sources, hit testing, the letterbox, the mouse turned into the game's pointer events, and which
// lights shade which shapes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "frontend/FrameLights.h"
#include "frontend/InputMapper.h"
#include "frontend/Mixer.h"
#include "frontend/SceneView.h"
#include "frontend/Synth.h"
#include "scenes/GameScenes.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"

namespace {

using frontend::SoundKind;

struct ClipCase {
    const char* clip;
    SoundKind kind;
};

class ClipKinds : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipKinds, EachClipOfTheGameHasTheSoundItsNameAsksFor) {
    EXPECT_EQ(frontend::KindForClip(GetParam().clip), GetParam().kind) << GetParam().clip;
}

INSTANTIATE_TEST_SUITE_P(
    GameClips, ClipKinds,
    testing::Values(ClipCase{"player_footsteps", SoundKind::Footstep}, ClipCase{"gun_shot", SoundKind::Shot},
                    ClipCase{"gun_reload", SoundKind::Reload}, ClipCase{"gun_empty", SoundKind::EmptyClick},
                    ClipCase{"scream", SoundKind::Scream}, ClipCase{"clown_laugh", SoundKind::Laugh},
                    ClipCase{"ui_level_start", SoundKind::Chime}, ClipCase{"player_hurt", SoundKind::Hurt},
                    ClipCase{"menu_music_loop", SoundKind::Music}, ClipCase{"Creepy_Whisper", SoundKind::Whispers},
                    ClipCase{"creepy_footsteps", SoundKind::Pacing}, ClipCase{"creepy_bell", SoundKind::CrackedBell},
                    ClipCase{"creepy_bell_toll", SoundKind::BellToll}, ClipCase{"girl_scream", SoundKind::GirlScream},
                    ClipCase{"ghost_laugh", SoundKind::GhostLaugh}, ClipCase{"checkpoint_chime", SoundKind::Chime},
                    ClipCase{"night_wind_ambient", SoundKind::Ambient},
                    ClipCase{"cemetery_wind_ambient", SoundKind::GustyWind},
                    ClipCase{"church_wind_ambient", SoundKind::HollowWind},
                    ClipCase{"hospital_hum_ambient", SoundKind::Hum},
                    ClipCase{"cellar_drip_ambient", SoundKind::CellarDrips}, ClipCase{"pipe_drip", SoundKind::Drip},
                    ClipCase{"creepy_child_humming", SoundKind::Humming},
                    ClipCase{"creepy_something_else", SoundKind::Eerie}, ClipCase{"ui_button_click", SoundKind::Click},
                    ClipCase{"splash_tap", SoundKind::Click}, ClipCase{"player_jump", SoundKind::Jump},
                    ClipCase{"player_land", SoundKind::Land}, ClipCase{"car_engine_idle", SoundKind::Engine},
                    ClipCase{"", SoundKind::Silent}, ClipCase{"zzq", SoundKind::Silent}));

TEST(Synth, LoopsMeetThemselvesAndEffectsEndInSilence) {
    frontend::Synth synth;
    for (SoundKind kind : {SoundKind::Music, SoundKind::Ambient, SoundKind::Engine, SoundKind::Footstep,
                           SoundKind::GustyWind, SoundKind::HollowWind, SoundKind::Hum, SoundKind::CellarDrips,
                           SoundKind::Whispers, SoundKind::Organ, SoundKind::BellToll, SoundKind::Eerie}) {
        auto s = synth.Of(kind);
        ASSERT_TRUE(s && s->loops) << frontend::SoundKindName(kind);
        // The step from the last sample to the first is no bigger than any step inside.
        EXPECT_LT(std::abs(s->samples.back() - s->samples.front()), 0.05f) << frontend::SoundKindName(kind);
    }
    for (SoundKind kind : {SoundKind::Shot, SoundKind::Land, SoundKind::Scream, SoundKind::Chime}) {
        auto s = synth.Of(kind);
        ASSERT_TRUE(s && !s->loops);
        EXPECT_EQ(s->samples.back(), 0.0f);
        float peak = 0;
        for (float v : s->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 1.0f);
    }
    EXPECT_EQ(synth.For("no such clip"), nullptr);
}

struct MixerFixture : testing::Test {
    engine::Engine engine;
    frontend::Synth synth;
    frontend::Mixer mixer{synth};
    engine::AudioSource* source = nullptr;
    MixerFixture() {
        engine.RegisterScene("Room", [this](engine::Engine& e) {
            source = &e.CreateObject("Speaker").AddComponent<engine::AudioSource>();
        });
        engine.LoadSceneNow(0);
    }
    float Frame() {
        engine.Tick(1.0 / 60);
        mixer.Follow(engine);
        std::vector<float> out(800 * frontend::Mixer::kChannels);
        mixer.Mix(out.data(), 800);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
};

TEST_F(MixerFixture, APlayedClipSoundsUntilItsSourceStopsAndUnknownClipsStaySilent) {
    source->clip = engine::MakeClip("menu_music_loop", 96);
    source->loop = true;
    source->Play();
    EXPECT_GT(Frame(), 0.01f);
    EXPECT_EQ(mixer.activeVoices(), 1);
    source->Stop();
    Frame();
    EXPECT_EQ(Frame(), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0);

    source->PlayOneShot(engine::MakeClip("mystery_sound", 1));
    EXPECT_EQ(Frame(), 0.0f);
    ASSERT_EQ(mixer.started().size(), 2u);
    EXPECT_EQ(mixer.started().back(), "mystery_sound");
    EXPECT_EQ(mixer.voicesStarted(), 1);
}

TEST_F(MixerFixture, ManyShotsAtOnceStayUnderTheLimiter) {
    for (int i = 0; i < 20; ++i) source->PlayOneShot(engine::MakeClip("gun_shot", 0.35f));
    source->PlayOneShot(engine::MakeClip("scream", 1.5f));
    float loudest = 0;
    for (int i = 0; i < 10; ++i) loudest = std::max(loudest, Frame());
    EXPECT_GT(loudest, 0.3f);
    EXPECT_LE(mixer.peak(), 0.9f);
}

TEST_F(MixerFixture, ASourceThatGoesSilencesItsVoices) {
    source->clip = engine::MakeClip("ambient_wind", 30);
    source->loop = true;
    source->Play();
    Frame();
    engine.Destroy(&source->gameObject());
    Frame();
    EXPECT_EQ(Frame(), 0.0f);
}

// Covers the app while it is up, as a full-screen ad does.
struct Cover : engine::Service {
    void Up(bool up) { up ? HoldFrames({"Test", "the cover"}) : ReleaseFrames(); }
};

// The game's sources stand still under a hold, and so does what the mixer plays of them: a
// quick fade, silence, and the same voice again afterwards.
TEST_F(MixerFixture, UnderAHoldEveryVoicePausesAndTheSameOnesGoOnAfter) {
    Cover& cover = engine.services().Emplace<Cover>();
    source->clip = engine::MakeClip("menu_music_loop", 96);
    source->loop = true;
    source->Play();
    EXPECT_GT(Frame(), 0.01f);
    cover.Up(true);
    Frame();
    EXPECT_TRUE(mixer.paused());
    const float at = source->playTime();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), 0.0f) << "frame " << i << " under the hold";
    EXPECT_EQ(source->playTime(), at);
    EXPECT_EQ(mixer.activeVoices(), 1) << "paused, not stopped";
    cover.Up(false);
    EXPECT_GT(Frame(), 0.01f);
    EXPECT_FALSE(mixer.paused());
    EXPECT_EQ(mixer.voicesStarted(), 1) << "the music goes on; it does not start again";
    EXPECT_GT(source->playTime(), at);
}

// A dialog with a button and a label over a full-screen look area, as the screens build them.
struct Screen : testing::Test {
    engine::Engine engine;
    frontend::SceneView view;
    Screen() {
        engine.RegisterScene("Screen", [](engine::Engine& e) {
            auto image = [&](const char* name, engine::Vec2 at, engine::Vec2 size, const char* sprite,
                             engine::GameObject* parent) -> engine::GameObject& {
                auto& i = e.CreateObject(name, parent).AddComponent<engine::Image>();
                i.screenPosition = at;
                i.size = size;
                i.sprite = sprite;
                return i.gameObject();
            };
            image("LookArea", {960, 540}, {1920, 1080}, "look_area", nullptr).AddComponent<engine::EventTrigger>();
            image("ShootButton", {1700, 300}, {150, 150}, "shoot_button", nullptr).AddComponent<engine::EventTrigger>();
            engine::GameObject& dialog = image("Dialog", {960, 540}, {800, 400}, "dialog_box", nullptr);
            engine::GameObject& ok = image("OkButton", {960, 440}, {300, 100}, "button_dialog", &dialog);
            ok.AddComponent<engine::Button>();
            auto& label = e.CreateObject("Label", &ok).AddComponent<engine::Text>();
            label.text = "OK";
            label.screenPosition = {960, 440};
            image("Picture", {960, 640}, {200, 100}, "picture", &dialog);
        });
        engine.LoadSceneNow(0);
        engine.Tick(1.0 / 60);
        view.Build(engine);
    }
    std::string Hit(engine::Vec2 p) const {
        const frontend::UiItem* item = view.HitTest(p);
        return item ? item->name : "";
    }
};

TEST_F(Screen, PointersGoToTheTopmostControlAndADialogKeepsThemFromWhatIsBehind) {
    EXPECT_EQ(Hit({960, 440}), "OkButton") << "the label on the button lets the press through to it";
    EXPECT_EQ(Hit({960, 640}), "Dialog") << "a picture on the dialog is no control; the dialog stops the press";
    EXPECT_EQ(Hit({100, 100}), "LookArea") << "the invisible look area still takes presses";
}

TEST_F(Screen, AMouseClickPressesAButtonWhenReleasedOnItAndHoldsAControlWhileDown) {
    frontend::InputMapper mapper;
    const frontend::Layout layout = frontend::Layout::Fit(1280, 720, 1920, 1080);
    using Kind = frontend::InputEvent::Kind;
    auto press = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        std::vector<frontend::InputEvent> out;
        mapper.Handle(e, view, layout, out);
        std::vector<std::string> seen;
        for (const auto& ev : out)
            seen.push_back(ev.kind == Kind::Mouse ? "mouse " + std::to_string(static_cast<int>(ev.position.x)) + " " +
                                                        std::to_string(static_cast<int>(ev.position.y))
                           : ev.kind == Kind::Click       ? "click " + ev.name
                           : ev.kind == Kind::PointerDown ? "down " + ev.name + " " + std::to_string(ev.pointer)
                           : ev.kind == Kind::PointerUp   ? "up " + ev.name
                                                          : "other");
        return seen;
    };
    using List = std::vector<std::string>;
    // The button's middle: reference (960, 440) is window (640, 426).
    EXPECT_EQ(press(SDL_MOUSEBUTTONDOWN, 640, 426), (List{"mouse 960 441"}));
    EXPECT_EQ(press(SDL_MOUSEBUTTONUP, 641, 427), (List{"mouse 962 440", "click OkButton"}));
    press(SDL_MOUSEBUTTONDOWN, 640, 426);
    EXPECT_EQ(press(SDL_MOUSEBUTTONUP, 640, 300), (List{"mouse 960 630"})) << "slid off the button: no click";
    // The look area hears the press and the release, by the mouse's pointer.
    EXPECT_EQ(press(SDL_MOUSEBUTTONDOWN, 20, 700), (List{"mouse 30 30", "down LookArea -1"}));
    EXPECT_EQ(press(SDL_MOUSEBUTTONUP, 20, 700), (List{"up LookArea"}));
}

// What the mapper sent, one word or two per event, for comparing against a list.
std::vector<std::string> Seen(std::vector<frontend::InputEvent>& out) {
    using Kind = frontend::InputEvent::Kind;
    std::vector<std::string> seen;
    for (const auto& e : out) {
        const auto number = [](float v) { return std::to_string(static_cast<int>(v)); };
        switch (e.kind) {
            case Kind::KeyDown: seen.push_back(std::string("down ") + engine::KeyName(e.key)); break;
            case Kind::KeyUp: seen.push_back(std::string("up ") + engine::KeyName(e.key)); break;
            case Kind::Look: seen.push_back("look " + number(e.motion.x) + " " + number(e.motion.y)); break;
            case Kind::Mouse: seen.push_back("mouse"); break;
            case Kind::PointerDown: seen.push_back("down " + e.name); break;
            case Kind::PointerUp: seen.push_back("up " + e.name); break;
            case Kind::Click: seen.push_back("click " + e.name); break;
            default: seen.push_back("other"); break;
        }
    }
    out.clear();
    return seen;
}

using Seq = std::vector<std::string>;

// The keys go to the game as keys, W, A, S, D too: the engine's axes read those, so the window
// and a script's keydown W walk by the same code. What is held when the window loses focus is let go.
TEST(InputMapper, KeysPassAsTheGameNamesThemAndLosingFocusLetsGoOfTheHeldOnes) {
    frontend::InputMapper mapper;
    frontend::SceneView view;
    const frontend::Layout layout;
    std::vector<frontend::InputEvent> out;
    auto key = [&](Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        mapper.Handle(e, view, layout, out);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    key(SDL_KEYDOWN, SDL_SCANCODE_A);
    key(SDL_KEYUP, SDL_SCANCODE_W);
    key(SDL_KEYDOWN, SDL_SCANCODE_Q);
    key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(Seen(out), (Seq{"down W", "down A", "up W", "down LeftShift"}));
    mapper.Release(out);
    EXPECT_EQ(Seen(out), (Seq{"up A", "up LeftShift"}));
}

// In mouse look the mouse's own counts go to the game, summed over the frame's events, y turned
// up; the look area is never pressed, so there is no margin to re-centre at and nothing is lost.
TEST_F(Screen, MouseLookSendsTheMotionOfEveryEventAndNeverPressesTheLookArea) {
    frontend::InputMapper mapper;
    const frontend::Layout layout = frontend::Layout::Fit(1280, 720, 1920, 1080);
    std::vector<frontend::InputEvent> out;
    auto button = [&](Uint32 type, Uint8 which) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        mapper.Handle(e, view, layout, out);
    };
    auto motion = [&](int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        mapper.Handle(e, view, layout, out);
    };
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(mapper.mouseLook());
    EXPECT_EQ(Seen(out), Seq{});
    // A long flick to the right, far past where a pointer on the screen would have hit its edge,
    // in many small events: one frame's worth, then the same back to the left and down.
    long total = 0;
    for (int i = 0; i < 400; ++i) {
        motion(7, -1);
        total += 7;
    }
    EXPECT_EQ(Seen(out), Seq{}) << "summed until the frame";
    mapper.Flush(out);
    EXPECT_EQ(Seen(out), (Seq{"look " + std::to_string(total) + " 400"}));
    for (int i = 0; i < 400; ++i) motion(-7, 1);
    mapper.Flush(out);
    EXPECT_EQ(Seen(out), (Seq{"look -" + std::to_string(total) + " -400"}));
    mapper.Flush(out);
    EXPECT_EQ(Seen(out), Seq{}) << "a frame without motion sends nothing";

    // The left button holds the shoot button; letting go of mouse look lets go of it too, or it
    // would stay held: its release comes where the mouse holds nothing.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    motion(3, 0);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(mapper.mouseLook());
    EXPECT_EQ(Seen(out), (Seq{"down ShootButton", "look 3 0", "up ShootButton"}));
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    EXPECT_EQ(Seen(out), (Seq{"mouse"})) << "the release, outside mouse look, holds nothing";
}

TEST_F(Screen, MouseLookLetsGoForThePauseAndComesBackWhenTheGameLocksTheCursorAgain) {
    frontend::InputMapper mapper;
    const frontend::Layout layout = frontend::Layout::Fit(1280, 720, 1920, 1080);
    std::vector<frontend::InputEvent> out;
    auto send = [&](Uint32 type, int code) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN)
            e.key.keysym.scancode = static_cast<SDL_Scancode>(code);
        else
            e.button.button = static_cast<Uint8>(code);
        mapper.Handle(e, view, layout, out);
    };
    // What a small move of the mouse becomes: look motion while looking, the pointer otherwise.
    int x = 100;
    auto nudge = [&] {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x += 2;
        e.motion.y = 100;
        e.motion.xrel = 2;
        mapper.Handle(e, view, layout, out);
        mapper.Flush(out);
        Seq seen = Seen(out);
        return seen.empty() ? std::string() : seen.back().substr(0, seen.back().find(' '));
    };
    auto keysOnly = [&] {
        Seq seen = Seen(out);
        std::erase_if(seen, [](const std::string& s) { return s == "mouse"; });
        return seen;
    };
    // Playing on the on-screen controls: the game's lock on resuming grabs nothing.
    mapper.FollowGame(false, view, out);
    mapper.FollowGame(true, view, out);
    EXPECT_FALSE(mapper.mouseLook());
    EXPECT_EQ(nudge(), "mouse");

    send(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(mapper.mouseLook());
    EXPECT_EQ(nudge(), "look");
    // Escape pauses: the look lets go at once, and the game unlocks the cursor.
    send(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    mapper.FollowGame(false, view, out);
    EXPECT_EQ(keysOnly(), (Seq{"down Escape"})) << "no look area to let go of";
    EXPECT_FALSE(mapper.mouseLook());
    EXPECT_EQ(nudge(), "mouse");
    // Resumed: the game locks the cursor again, and the look comes back.
    mapper.FollowGame(true, view, out);
    EXPECT_TRUE(mapper.mouseLook());
    EXPECT_EQ(nudge(), "look");
    // The game unlocking it by itself ends the look too; Tab is the player's own choice to stop.
    mapper.FollowGame(false, view, out);
    EXPECT_FALSE(mapper.mouseLook());
    mapper.FollowGame(true, view, out);
    EXPECT_TRUE(mapper.mouseLook());
    send(SDL_KEYDOWN, SDL_SCANCODE_TAB);
    mapper.FollowGame(false, view, out);
    mapper.FollowGame(true, view, out);
    EXPECT_FALSE(mapper.mouseLook());
    EXPECT_EQ(nudge(), "mouse");
}

frontend::LightItem Lamp(engine::Vec3 at, float range, float intensity = 1) {
    frontend::LightItem l;
    l.position = at;
    l.range = range;
    l.intensity = intensity;
    l.color = {1, 0.8f, 0.6f, 1};
    return l;
}

std::vector<int> LightsOf(const frontend::FrameLights& lights, engine::Vec3 centre, float radius) {
    int picked[frontend::FrameLights::kMaxPerShape];
    const int n = lights.ForShape(centre, radius, picked);
    return std::vector<int>(picked, picked + n);
}

TEST(FrameLights, EachShapeIsLitOnlyByTheLightsThatReachItTheStrongestFirst) {
    frontend::LightItem torch = Lamp({0, 1.6f, 0}, 25, 3);
    torch.kind = engine::Light::Kind::Spot;
    torch.direction = {0, 0, 1};
    torch.innerCos = std::cos(10 * engine::kDegToRad);
    torch.outerCos = std::cos(16 * engine::kDegToRad);
    const frontend::FrameLights lights({torch, Lamp({10, 2, 10}, 4), Lamp({30, 2, 0}, 5)}, {0, 1.6f, 0}, 60, {});
    ASSERT_EQ(lights.local().size(), 3u);
    using List = std::vector<int>;
    EXPECT_EQ(LightsOf(lights, {0, 1, 8}, 1), (List{0})) << "ahead in the beam, far from both lamps";
    EXPECT_EQ(LightsOf(lights, {0, 1, -8}, 1), (List{})) << "behind the torch";
    EXPECT_EQ(LightsOf(lights, {8, 1, 8}, 1), (List{1})) << "beside the beam, under the first lamp";
    EXPECT_EQ(LightsOf(lights, {27, 1, 0}, 0.5f), (List{2})) << "the second lamp, outside the beam's cone";
    // The ground under all of them: every light, the torch (the strongest here) first.
    EXPECT_EQ(LightsOf(lights, {15, -0.5f, 15}, 60), (List{0, 1, 2}));
}

TEST(FrameLights, AFrameKeepsTheLightsItCanSeeAndNeverMoreThanAShapeCanTake) {
    std::vector<frontend::LightItem> many;
    for (int i = 0; i < 20; ++i) many.push_back(Lamp({static_cast<float>(i), 2, 5}, 6, 1 + static_cast<float>(i)));
    many.push_back(Lamp({0, 2, 200}, 6));  // lost in the fog
    const frontend::FrameLights lights(many, {0, 1.6f, 0}, 60,
                                       [](engine::Vec3 c, float) { return c.x < 18; });  // two out of view
    EXPECT_EQ(lights.local().size(), static_cast<std::size_t>(frontend::FrameLights::kMaxLocal));
    for (const frontend::LightItem& l : lights.local()) EXPECT_LT(l.position.z, 100);
    // A shape among all of them takes the four brightest.
    const std::vector<int> picked = LightsOf(lights, {8, 1, 5}, 10);
    ASSERT_EQ(picked.size(), static_cast<std::size_t>(frontend::FrameLights::kMaxPerShape));
    for (std::size_t i = 1; i < picked.size(); ++i)
        EXPECT_GE(lights.local()[static_cast<std::size_t>(picked[i - 1])].intensity,
                  lights.local()[static_cast<std::size_t>(picked[i])].intensity);

    // A scene without a moon of its own gets a dim one; a scene's own moon is kept as it is.
    ASSERT_EQ(lights.directional().size(), 1u);
    EXPECT_EQ(lights.directional()[0].color, frontend::FrameLights::DefaultMoon().color);
    frontend::LightItem moon = frontend::FrameLights::DefaultMoon();
    moon.color = {0.2f, 0.2f, 0.3f, 1};
    const frontend::FrameLights own({moon}, {}, 60, {});
    ASSERT_EQ(own.directional().size(), 1u);
    EXPECT_EQ(own.directional()[0].color, moon.color);
}

// What the window is given to light the first level with, read off the level as it plays.
TEST(SceneViewOfTheFirstLevel, TheOpeningHasTheHeadlightsAndTheLevelItsOwnAirMoonLampsAndTheTorch) {
    engine::Engine engine;
    scenes::RegisterGameScenes(engine);
    engine.store().SetInt("LevelSelected", 0);
    engine.LoadSceneNow(engine.SceneIndex(scenes::mainlevels::kSceneName));
    for (int i = 0; i < 60; ++i) engine.Tick(1.0 / 60);
    frontend::SceneView view;
    view.Build(engine);
    auto count = [&](engine::Light::Kind kind) {
        return std::count_if(view.lights.begin(), view.lights.end(),
                             [kind](const frontend::LightItem& l) { return l.kind == kind; });
    };
    using Kind = engine::Light::Kind;
    // The car's opening: its headlights shine ahead along the road, and the car is seen.
    ASSERT_EQ(count(Kind::Spot), 1);
    const auto beam = std::find_if(view.lights.begin(), view.lights.end(),
                                   [](const frontend::LightItem& l) { return l.kind == Kind::Spot; });
    EXPECT_GT(beam->direction.z, 0.9f);
    EXPECT_LT(beam->direction.y, 0.0f) << "dipped to the road";
    EXPECT_TRUE(std::any_of(view.opaque.begin(), view.opaque.end(), [](const frontend::WorldItem& w) {
        return w.size.z > 4 && w.size.z < 5;
    })) << "the car, though the camera rides with it";

    engine.input().QueueClick(scenes::mainlevels::kSkipButtonName);
    engine.input().QueueClick(scenes::rig::kTorchButtonName);
    for (int i = 0; i < 60; ++i) engine.Tick(1.0 / 60);
    view.Build(engine);
    // The level's air from its file (level1.json: fog 0.045, ambient 0.03 0.03 0.04), its moon,
    // its three lamps and the green lamp at the foot of the checkpoint that is up, and the torch in
    // hand, which alone casts shadows.
    EXPECT_FLOAT_EQ(view.fogDensity, 0.045f);
    EXPECT_FLOAT_EQ(view.ambient.b, 0.04f);
    EXPECT_EQ(count(Kind::Directional), 1);
    EXPECT_EQ(count(Kind::Point), 4);
    EXPECT_EQ(
        std::count_if(view.lights.begin(), view.lights.end(),
                      [](const frontend::LightItem& l) { return l.kind == Kind::Point && l.color.g > 2 * l.color.r; }),
        1)
        << "the checkpoint's";
    ASSERT_EQ(count(Kind::Spot), 1);
    const auto torch = std::find_if(view.lights.begin(), view.lights.end(),
                                    [](const frontend::LightItem& l) { return l.kind == Kind::Spot; });
    EXPECT_TRUE(torch->shadows);
    EXPECT_EQ(
        std::count_if(view.lights.begin(), view.lights.end(), [](const frontend::LightItem& l) { return l.shadows; }),
        1);
}

TEST(Layout, TheReferenceScreenIsLetterboxedNeverStretched) {
    const frontend::Layout wide = frontend::Layout::Fit(2000, 720, 1920, 1080);
    EXPECT_EQ(wide.width, 1280);
    EXPECT_EQ(wide.x, 360);
    EXPECT_EQ(wide.ToScreen(360, 720), (engine::Vec2{0, 0}));
    EXPECT_EQ(wide.ToScreen(1640, 0), (engine::Vec2{1920, 1080}));
    const frontend::Layout tall = frontend::Layout::Fit(1280, 1000, 1920, 1080);
    EXPECT_EQ(tall.height, 720);
    EXPECT_EQ(tall.y, 140);
}

}  // namespace
