#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace app {

// How the bot plays.
struct BotSettings {
    // Shoots what comes; without it the bot walks on, then stands and lets the enemies win.
    bool fight = true;
    // Presses the cutscene's skip button instead of watching the opening to its end.
    bool skipCutscene = false;
    // Unscaled seconds the bot takes to read what is put in front of it.
    double tutorialSeconds = 3;
    double hintSeconds = 2.5;
    double cutsceneSecondsBeforeSkip = 5;
    double resultSeconds = 2;
    // What it presses on the result screens, one per screen, in order; the failed screen always
    // takes the menu. When the list is used up it presses the menu button.
    std::vector<std::string> resultButtons = {"NextButton", "MenuButton"};
    // Quits this long after it is back at the main menu from a level (negative: never).
    double quitAtMenuSeconds = 2;
    // The pause round of the fixed levels: this long after it has the controls in "MainGame" it
    // pauses and presses replay (back through "Loading"); on the next visit it pauses and presses
    // the main menu.
    bool pauseRound = false;
    double playSecondsBeforePause = 3;
    double pauseSeconds = 1;
    // In the last checkpoint of a fixed level that does not end (one of its monsters still stands),
    // it waits this long before it goes after them.
    double finalPatienceSeconds = 3;
};

// The player bot of --autoplay: it plays "MainGame 1", the fixed levels of "MainGame" and the
// result screens around them through the inputs a person has: a finger on the joystick, the mouse
// on the look area, the shoot and run buttons, and clicks on what is on screen. It sees what a
// player sees (the marker of the checkpoint that is up, the enemies in view, the panels that come
// up) and plans its walk over the level's navigation grid; it never sets a game field.
//
// In "MainGame" it watches the opening the first time and skips it when it has seen it before (in
// this run, or on this device: the progress says the tutorial was gone through), reads the
// tutorial's pages one by one, leaves the monsters alone while they stand in the dark and shoots
// them once they come. When the last checkpoint does not end the level, it goes after the ones
// still standing and comes back. After a fixed level it takes the result screen's menu button:
// next and replay lead to "MainGame 1".
//
// Before each frame the runner lets it look at the engine and queue that frame's input. `say`
// gets one line for each thing it decides, for the trace.
class LevelBot {
public:
    using Say = std::function<void(std::string_view)>;

    explicit LevelBot(BotSettings settings, Say say = {});

    // While a full-screen ad covers the screen the bot waits for it to close, and its own
    // clock (how long it has looked at a panel, walked without getting anywhere, ...) stands
    // still: it sees the game only once the ad is gone.
    void Feed(engine::Engine& engine, double frameTime);

    // For tests: the checkpoints it has walked into, and the enemies it shot dead.
    const std::vector<std::string>& reached() const { return reached_; }
    int kills() const { return kills_; }
    // The round is over: the runner quits after the frame, as it does for a script's `quit`.
    bool done() const { return quit_; }

private:
    struct Aim {
        engine::ObjectRef target;
        float distance = 0;
    };

    struct Foe {
        engine::GameObject* object = nullptr;
        bool aware = false;
        // Shot even while unaware, when it is in front: the enemy-AI agents (a monster of the fixed
        // levels only while the bot hunts the last ones).
        bool shotUnaware = true;
    };

    void Level(engine::Engine& engine, double now);
    void FixedLevel(engine::Engine& engine, double now);
    bool SkipOpening(engine::Engine& engine) const;
    void FixedPauseScreen(engine::Engine& engine, double now);
    void CollectFoes(engine::GameObject& o, std::vector<Foe>& out) const;
    static bool Alive(const engine::GameObject* o);
    engine::GameObject* NearestFoe(engine::Engine& engine, engine::Vec3 feet) const;
    void ResultScreen(engine::Engine& engine, double now, bool failed);
    void Menu(double now);
    // Clicks `button` once it has been on screen for `after` seconds; true when it clicked.
    bool ClickWhenRead(engine::Engine& engine, const char* button, double after, double now, const char* why);

    void Play(engine::Engine& engine, engine::GameObject& body, double now);
    std::optional<Aim> EnemyInSight(engine::Engine& engine, engine::GameObject& body) const;
    engine::GameObject* ActiveCheckpoint(engine::Engine& engine) const;
    // The next corner of the walk to `goal` (the path is planned again now and then).
    std::optional<engine::Vec3> Waypoint(engine::Engine& engine, engine::Vec3 feet, engine::Vec3 goal, double now);

    // The hands: what each finger and the mouse are doing, turned into this frame's events.
    void Steer(engine::Engine& engine, float turnDegrees, float forward, float sideways, bool run, bool shoot);
    void Release(engine::Engine& engine);
    engine::Vec2 ToScreen(engine::Engine& engine, engine::Vec2 reference) const;

    void Note(const std::string& text);

    BotSettings settings_;
    Say say_;
    std::string scene_;
    // The seconds a full-screen ad has covered the screen so far, and the last frame's time.
    double covered_ = 0;
    double lastFrame_ = -1;
    long long sceneLoads_ = -1;
    double sceneSince_ = 0;
    // When each panel was first seen up, by name (a panel that goes resets its time).
    std::vector<std::pair<std::string, double>> seen_;
    std::size_t resultScreens_ = 0;
    bool pressed_ = false;  // the result screen's button, once a screen
    bool leftLevel_ = false;
    bool quit_ = false;

    // The walk.
    engine::ObjectRef goal_;
    std::vector<engine::Vec3> path_;
    std::size_t corner_ = 0;
    double plannedAt_ = -1;
    engine::Vec3 progressFrom_;
    double progressSince_ = 0;
    int stuck_ = 0;
    engine::ObjectRef target_;
    bool waiting_ = false;
    std::vector<std::string> reached_;
    int kills_ = 0;

    // The fixed levels.
    bool fixedLevel_ = false;
    bool hunting_ = false;
    bool seenOpening_ = false;
    bool openingNoted_ = false;
    bool leftFinal_ = true;
    bool steppingOut_ = false;
    engine::Vec3 outside_;
    double finalSince_ = 0;
    double playingSince_ = -1;
    int pauses_ = 0;
    int pagesRead_ = 0;
    std::string lastLevel_;

    // The hands.
    bool joystickDown_ = false;
    bool lookDown_ = false;
    bool shootDown_ = false;
    bool runDown_ = false;
    engine::Vec2 mouse_;
    int recentring_ = 0;
    std::string lastLine_;
};

}  // namespace app
