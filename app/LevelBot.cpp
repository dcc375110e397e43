#include "app/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "enemies/Enemy2Movement.h"
#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/UI.h"
#include "platform/AdNetwork.h"
#include "platform/EnemyAgent.h"
#include "platform/FirstPersonController.h"
#include "platform/NavGrid.h"
#include "progression/ProgressKeys.h"
#include "scenes/LevelBuilder.h"
#include "scenes/MainGame.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"

namespace app {

namespace {

namespace ml = scenes::mainlevels;
namespace fl = scenes::fixedlevels;
namespace rig = scenes::rig;

constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;

// Fingers and the mouse: the joystick thumb, the shoot and run thumbs; the look area takes the
// mouse held on it, which drags it as a finger does (not the window's mouse look, which turns by
// the mouse's counts).
constexpr int kJoystickFinger = 0;
constexpr int kShootFinger = 1;
constexpr int kRunFinger = 2;
constexpr int kMouse = -1;
constexpr engine::Vec2 kLookCentre{1440, 540};
constexpr float kLookLeft = 1000;
constexpr float kLookRight = 1880;
constexpr engine::Vec2 kShootPoint{1720, 260};
constexpr engine::Vec2 kRunPoint{520, 200};
// How the look area feels: degrees of turn per pixel dragged, and the most a hand drags in a frame.
constexpr float kDegreesPerPixel = 2;
constexpr float kMostPixelsPerFrame = 6;
constexpr float kStickReach = 0.95f;

// The walk.
constexpr float kCornerReached = 0.7f;
constexpr double kReplanSeconds = 2;
constexpr double kStuckSeconds = 2.5;
constexpr float kStuckDistance = 0.4f;
constexpr float kRunFrom = 6;
// The fight.
constexpr float kSightDistance = 32;
constexpr float kFrontCone = 50;       // degrees either side: what is on screen
constexpr float kShootWithin = 2.5f;   // degrees off the aim
constexpr float kStandForEnemy = 12;   // without fighting: where the bot stops and waits
constexpr float kKeepAimWithin = 4;    // a fixed level's pack: metres the aim may be farther than the nearest
constexpr float kStepOutDistance = 3;  // out of a fixed level's last checkpoint, to walk in again
constexpr float kClearOfVolume = 1;    // beyond its edge: the body no longer touches it

float Wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

float YawOf(engine::Vec3 v) { return std::atan2(v.x, v.z) * engine::kRadToDeg; }

float Flat(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

engine::Vec3 FeetOf(const engine::GameObject& body) {
    return body.transform.position() - engine::Vec3{0, rig::kBodyHeight / 2, 0};
}

bool Shown(const engine::Engine& engine, const char* name) {
    const engine::GameObject* o = engine.Find(name);
    return o != nullptr;
}

std::string Metres(float m) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f m", m);
    return text;
}

}  // namespace

// The enemies of the level that is up, alive: every enemy group under it, released or not, and the
// monsters of a fixed level.
void LevelBot::CollectFoes(engine::GameObject& o, std::vector<Foe>& out) const {
    if (!o.activeInHierarchy()) return;
    if (auto* a = o.GetComponent<platform::EnemyAgent>(); a && !a->isDead())
        out.push_back({&o, a->aware(), true});
    else if (auto* m = o.GetComponent<Enemy2Movement>(); m && m->isAlive)
        out.push_back({&o, m->autoAttack, hunting_});
    for (engine::GameObject* child : o.children()) CollectFoes(*child, out);
}

bool LevelBot::Alive(const engine::GameObject* o) {
    if (o == nullptr) return false;
    if (const auto* a = o->GetComponent<platform::EnemyAgent>()) return !a->isDead();
    const auto* m = o->GetComponent<Enemy2Movement>();
    return m != nullptr && m->isAlive;
}

LevelBot::LevelBot(BotSettings settings, Say say) : settings_(std::move(settings)), say_(std::move(say)) {}

void LevelBot::Note(const std::string& text) {
    if (text == lastLine_) return;
    lastLine_ = text;
    if (say_) say_(text);
}

engine::Vec2 LevelBot::ToScreen(engine::Engine& engine, engine::Vec2 r) const {
    const auto& app = engine.app();
    return {r.x * static_cast<float>(app.screenWidth) / kReferenceWidth,
            r.y * static_cast<float>(app.screenHeight) / kReferenceHeight};
}

void LevelBot::Feed(engine::Engine& engine, double frameTime) {
    if (quit_) return;
    const auto* ads = engine.services().Find<platform::AdNetwork>();
    const bool covered = ads != nullptr && ads->FullScreenUp().has_value();
    if (covered && lastFrame_ >= 0) covered_ += frameTime - lastFrame_;
    lastFrame_ = frameTime;
    if (covered) {
        Note("an ad covers the screen; waiting for it to close");
        return;
    }
    const double now = frameTime - covered_;
    if (engine.sceneLoadCount() != sceneLoads_) {
        // A new scene: the old controls are gone, and so are the fingers on them.
        if (joystickDown_) engine.input().QueueTouch(kJoystickFinger, engine::TouchPhase::Ended, {});
        joystickDown_ = lookDown_ = shootDown_ = runDown_ = false;
        recentring_ = 0;
        sceneLoads_ = engine.sceneLoadCount();
        scene_ = engine.ActiveScene().name;
        sceneSince_ = now;
        seen_.clear();
        path_.clear();
        goal_.Reset();
        target_.Reset();
        waiting_ = false;
        pressed_ = false;
        plannedAt_ = -1;
        playingSince_ = -1;
        pagesRead_ = 0;
        openingNoted_ = false;
        hunting_ = false;
        steppingOut_ = false;
        leftFinal_ = true;
        fixedLevel_ = scene_ == fl::kSceneName;
        if (scene_ == ml::kSceneName || fixedLevel_) {
            leftLevel_ = false;
            lastLevel_ = scene_;
        }
    }
    if (scene_ == ml::kSceneName)
        Level(engine, now);
    else if (scene_ == fl::kSceneName)
        FixedLevel(engine, now);
    else if (scene_ == "LevelComplete")
        ResultScreen(engine, now, false);
    else if (scene_ == "LevelFailed")
        ResultScreen(engine, now, true);
    else if (scene_ == "MainMenu")
        Menu(now);
}

bool LevelBot::ClickWhenRead(engine::Engine& engine, const char* button, double after, double now, const char* why) {
    const bool up = Shown(engine, button);
    auto it = std::find_if(seen_.begin(), seen_.end(), [&](const auto& s) { return s.first == button; });
    if (!up) {
        if (it != seen_.end()) seen_.erase(it);
        return false;
    }
    if (it == seen_.end()) {
        seen_.emplace_back(button, now);
        return false;
    }
    if (now - it->second + 1e-9 < after) return false;
    Note(why);
    engine.input().QueueClick(button);
    seen_.erase(it);
    return true;
}

void LevelBot::Level(engine::Engine& engine, double now) {
    if (ClickWhenRead(engine, ml::kTutorialCloseButtonName, settings_.tutorialSeconds, now, "closing the tutorial"))
        return;
    if (settings_.skipCutscene &&
        ClickWhenRead(engine, ml::kSkipButtonName, settings_.cutsceneSecondsBeforeSkip, now, "skipping the cutscene"))
        return;
    if (Shown(engine, ml::kPauseContainerName)) {
        Release(engine);
        ClickWhenRead(engine, ml::kResumeButtonName, 1, now, "back from the pause menu");
        return;
    }
    if (Shown(engine, ml::kHintPanelName)) {
        Release(engine);
        ClickWhenRead(engine, ml::kHintCloseButtonName, settings_.hintSeconds, now, "read the hint card; closing it");
        return;
    }
    engine::GameObject* body = engine.Find(rig::kBodyName);
    const engine::GameObject* bar = engine.Find(ml::kHealthBarName);
    const auto* fill = bar ? bar->GetComponent<engine::Image>() : nullptr;
    if (body == nullptr || (fill && fill->fillAmount <= 0)) {
        Release(engine);
        return;
    }
    Play(engine, *body, now);
}

engine::GameObject* LevelBot::ActiveCheckpoint(engine::Engine& engine) const {
    if (engine::GameObject* cp = engine.FindWithTag("Checkpoint")) return cp;
    return engine.FindWithTag("FinalCheckpoint");
}

std::optional<LevelBot::Aim> LevelBot::EnemyInSight(engine::Engine& engine, engine::GameObject& body) const {
    engine::GameObject* levels = engine.Find("Levels");
    if (levels == nullptr) return std::nullopt;
    std::vector<Foe> foes;
    CollectFoes(*levels, foes);
    const engine::GameObject* camera = engine.Find(rig::kCameraName);
    const engine::Vec3 eye = camera ? camera->transform.position() : body.transform.position();
    const float facing = YawOf(body.transform.forward());
    const std::uint32_t mask = engine::Physics::kAllLayers & ~engine::layers::Bit(engine::layers::kIgnoreRaycast) &
                               ~engine::layers::Bit(rig::kPlayerLayer);
    std::optional<Aim> best;
    for (const Foe& foe : foes) {
        engine::GameObject& enemy = *foe.object;
        const engine::Vec3 to = enemy.transform.position() - eye;
        const float distance = to.Length();
        if (distance > kSightDistance || (best && distance >= best->distance)) continue;
        // What is behind the player is not on screen, unless it is after him: he hears it coming.
        // A monster standing still in the dark is scenery until it comes.
        if (!foe.aware && (!foe.shotUnaware || std::abs(Wrap(YawOf(to) - facing)) > kFrontCone)) continue;
        engine::RaycastHit hit;
        if (!engine.physics().Raycast(eye, to, hit, distance + 1, mask) || hit.body != &enemy) continue;
        best = Aim{enemy.ref(), distance};
    }
    // In a fixed level they come in a pack: the one it is shooting at stays its aim while it is in
    // sight and not much farther than the nearest, so the aim does not swing from one to the other.
    if (fixedLevel_ && best && !(best->target == target_))
        for (const Foe& foe : foes)
            if (foe.object == target_.Get() && foe.aware) {
                const float distance = (foe.object->transform.position() - eye).Length();
                engine::RaycastHit hit;
                if (distance < best->distance + kKeepAimWithin && distance <= kSightDistance &&
                    engine.physics().Raycast(eye, foe.object->transform.position() - eye, hit, distance + 1, mask) &&
                    hit.body == foe.object)
                    best = Aim{target_, distance};
            }
    return best;
}

std::optional<engine::Vec3> LevelBot::Waypoint(engine::Engine& engine, engine::Vec3 feet, engine::Vec3 goal,
                                               double now) {
    platform::NavSurface* surface = platform::NavSurface::Find(engine);
    if (surface == nullptr || surface->grid().empty()) return goal;
    if (path_.empty() || plannedAt_ < 0 || now - plannedAt_ > kReplanSeconds) {
        plannedAt_ = now;
        corner_ = 0;
        if (!surface->grid().FindPath(feet, goal, path_)) {
            path_.clear();
            Note("no way to the marker on the map; walking straight at it");
            return goal;
        }
    }
    while (corner_ + 1 < path_.size() && Flat(path_[corner_] - feet) < kCornerReached) ++corner_;
    // The last corner is the marker's cell; the marker itself is where the bot walks in.
    if (corner_ + 1 >= path_.size()) return goal;
    return path_[corner_];
}

void LevelBot::Play(engine::Engine& engine, engine::GameObject& body, double now) {
    const engine::Vec3 feet = FeetOf(body);
    const float facing = YawOf(body.transform.forward());

    if (settings_.fight) {
        if (std::optional<Aim> aim = EnemyInSight(engine, body)) {
            engine::GameObject* enemy = aim->target.Get();
            if (!(target_ == aim->target)) {
                target_ = aim->target;
                Note("\"" + enemy->name + "\" in sight at " + Metres(aim->distance) + "; shooting");
            }
            const float error = Wrap(YawOf(enemy->transform.position() - feet) - facing);
            Steer(engine, error, 0, 0, false, std::abs(error) < kShootWithin);
            // Standing to shoot is not being stuck.
            progressFrom_ = feet;
            progressSince_ = now;
            return;
        }
        // The one it was shooting at is down (or gone from sight for good).
        if (!target_.handle().IsNull()) {
            engine::GameObject* was = target_.Get();
            if (!Alive(was)) {
                ++kills_;
                Note("\"" + (was ? was->name : std::string("the enemy")) + "\" is down");
            }
            target_.Reset();
        }
    } else if (engine::GameObject* levels = engine.Find("Levels")) {
        std::vector<Foe> foes;
        CollectFoes(*levels, foes);
        for (const Foe& f : foes)
            if (f.aware && Flat(f.object->transform.position() - feet) < kStandForEnemy) {
                if (!waiting_) Note("\"" + f.object->name + "\" is coming; standing still and letting it");
                waiting_ = true;
            }
        if (waiting_) {
            Release(engine);
            return;
        }
    }

    engine::GameObject* checkpoint = ActiveCheckpoint(engine);
    if (checkpoint == nullptr) {
        Release(engine);
        return;
    }
    // The last ones, wherever they stand: walk to them until they are in sight.
    if (hunting_) {
        if (engine::GameObject* foe = NearestFoe(engine, feet)) {
            checkpoint = foe;
        } else {
            hunting_ = false;
            Note("none of them stands any more; back to the last checkpoint");
        }
    }
    const auto* volume = checkpoint->GetComponent<engine::BoxCollider>();
    const float halfHeight = volume ? volume->size.y / 2 : 0;
    const engine::Vec3 goal = checkpoint->transform.position() - engine::Vec3{0, halfHeight, 0};
    if (!(goal_ == checkpoint->ref())) {
        if (goal_) reached_.push_back(goal_->name);
        goal_ = checkpoint->ref();
        path_.clear();
        progressFrom_ = feet;
        progressSince_ = now;
        Note("heading for \"" + checkpoint->name + "\", " + Metres(Flat(goal - feet)) + " away");
    }
    if (checkpoint->CompareTag("FinalCheckpoint") && volume) {
        const engine::Vec3 local = goal - feet;
        if (std::abs(local.x) < volume->size.x / 2 && std::abs(local.z) < volume->size.z / 2) {
            if (reached_.empty() || reached_.back() != checkpoint->name) {
                reached_.push_back(checkpoint->name);
                Note("in the last checkpoint; waiting for the level to end");
            }
            if (fixedLevel_ && leftFinal_) {
                leftFinal_ = false;
                finalSince_ = now;
            }
            // A fixed level ends there only once the monsters are down, and only on a walk in: the
            // screen does not darken. The last ones are hunted down; with none left, out and in.
            if (fixedLevel_ && engine.Find("Fader") == nullptr && now - finalSince_ > settings_.finalPatienceSeconds) {
                leftFinal_ = true;
                path_.clear();
                if (NearestFoe(engine, feet)) {
                    hunting_ = true;
                    Note("the level does not end: one of them still stands; going after it");
                } else {
                    steppingOut_ = true;
                    Note("the level does not end; out of the checkpoint and in again");
                }
            }
            if (!steppingOut_) {
                Release(engine);
                return;
            }
        } else {
            leftFinal_ = true;
            // Clear of the volume with the whole body, so that walking in again is a new entry.
            const bool clear = std::abs(local.x) > volume->size.x / 2 + kClearOfVolume ||
                               std::abs(local.z) > volume->size.z / 2 + kClearOfVolume;
            if (clear) steppingOut_ = false;
            if (!steppingOut_) outside_ = feet;
        }
    }
    // Back the way it came in, a few steps past where it crossed in.
    const engine::Vec3 target = steppingOut_ ? outside_ + (outside_ - goal).Normalized() * kStepOutDistance : goal;

    // Stuck against something: plan again, and after that sidestep a little.
    if (Flat(feet - progressFrom_) > kStuckDistance) {
        progressFrom_ = feet;
        progressSince_ = now;
        stuck_ = 0;
    } else if (now - progressSince_ > kStuckSeconds) {
        ++stuck_;
        progressSince_ = now;
        plannedAt_ = -1;
        Note("stuck at (" + Metres(feet.x) + ", " + Metres(feet.z) + "); planning again");
    }
    const std::optional<engine::Vec3> corner = Waypoint(engine, feet, target, now);
    const engine::Vec3 way = *corner - feet;
    const float error = Wrap(YawOf(way) - facing);
    float forward = std::cos(error * engine::kDegToRad);
    float sideways = std::sin(error * engine::kDegToRad);
    if (stuck_ > 1 && static_cast<int>(now) % 2 == 0) sideways = stuck_ % 2 ? 1.0f : -1.0f;
    const bool run = Flat(way) > kRunFrom && std::abs(error) < 20;
    Steer(engine, error, forward, sideways, run, false);
}

void LevelBot::Steer(engine::Engine& engine, float turnDegrees, float forward, float sideways, bool run, bool shoot) {
    engine::Input& input = engine.input();

    // The joystick thumb.
    const bool move = std::abs(forward) > 1e-3f || std::abs(sideways) > 1e-3f;
    const engine::Vec2 stick =
        rig::kJoystickCentre + engine::Vec2{sideways, forward} * (rig::kJoystickRadius * kStickReach);
    if (move && !joystickDown_) {
        const engine::Vec2 at = ToScreen(engine, rig::kJoystickCentre);
        input.QueueTouch(kJoystickFinger, engine::TouchPhase::Began, at);
        input.QueuePointer(rig::kJoystickName, true, {kJoystickFinger, at});
        joystickDown_ = true;
    } else if (move) {
        input.QueueTouch(kJoystickFinger, engine::TouchPhase::Moved, ToScreen(engine, stick));
    } else if (joystickDown_) {
        const engine::Vec2 at = ToScreen(engine, rig::kJoystickCentre);
        input.QueueTouch(kJoystickFinger, engine::TouchPhase::Ended, at);
        input.QueuePointer(rig::kJoystickName, false, {kJoystickFinger, at});
        joystickDown_ = false;
    }

    // The mouse on the look area, lifted and put back in the middle when it nears an edge.
    if (recentring_ == 1 || !lookDown_) {
        mouse_ = ToScreen(engine, kLookCentre);
        input.QueueMouse(mouse_);
        input.QueuePointer(rig::kLookAreaName, true, {kMouse, mouse_});
        lookDown_ = true;
        recentring_ = 0;
    } else {
        const float pixels = std::clamp(turnDegrees / kDegreesPerPixel, -kMostPixelsPerFrame, kMostPixelsPerFrame);
        mouse_.x += pixels * static_cast<float>(engine.app().screenWidth) / kReferenceWidth;
        input.QueueMouse(mouse_);
        const float x = mouse_.x * kReferenceWidth / static_cast<float>(engine.app().screenWidth);
        if (x < kLookLeft || x > kLookRight) {
            input.QueuePointer(rig::kLookAreaName, false, {kMouse, mouse_});
            recentring_ = 1;
        }
    }

    if (shoot != shootDown_) {
        input.QueuePointer(rig::kShootButtonName, shoot, {kShootFinger, ToScreen(engine, kShootPoint)});
        shootDown_ = shoot;
    }
    if (run != runDown_) {
        input.QueuePointer(rig::kRunButtonName, run, {kRunFinger, ToScreen(engine, kRunPoint)});
        runDown_ = run;
    }
}

// Lifts every finger and the mouse. A control that has gone from the screen (under a hint card,
// with a dead player) hears nothing: the finger just leaves the glass.
void LevelBot::Release(engine::Engine& engine) {
    engine::Input& input = engine.input();
    auto up = [&](const char* element, int pointer, engine::Vec2 at) {
        if (Shown(engine, element)) input.QueuePointer(element, false, {pointer, at});
    };
    if (joystickDown_) {
        const engine::Vec2 at = ToScreen(engine, rig::kJoystickCentre);
        input.QueueTouch(kJoystickFinger, engine::TouchPhase::Ended, at);
        up(rig::kJoystickName, kJoystickFinger, at);
    }
    if (lookDown_) up(rig::kLookAreaName, kMouse, mouse_);
    if (shootDown_) up(rig::kShootButtonName, kShootFinger, ToScreen(engine, kShootPoint));
    if (runDown_) up(rig::kRunButtonName, kRunFinger, ToScreen(engine, kRunPoint));
    joystickDown_ = lookDown_ = shootDown_ = runDown_ = false;
}

void LevelBot::ResultScreen(engine::Engine& engine, double now, bool failed) {
    leftLevel_ = true;
    if (ClickWhenRead(engine, "RateLaterButton", 1, now, "asked to rate; later")) return;
    if (Shown(engine, "RateLaterButton")) return;
    if (pressed_ || now - sceneSince_ + 1e-9 < settings_.resultSeconds) return;
    const char* button = "MenuButton";
    // Next and replay lead to "MainGame 1": after a fixed level the way is the menu.
    if (!failed && lastLevel_ != fl::kSceneName && resultScreens_ < settings_.resultButtons.size())
        button = settings_.resultButtons[resultScreens_].c_str();
    if (!Shown(engine, button)) return;
    ++resultScreens_;
    Note(std::string(failed ? "the level is lost; " : "the level is done; ") + "pressing " + button);
    engine.input().QueueClick(button);
    pressed_ = true;
}

engine::GameObject* LevelBot::NearestFoe(engine::Engine& engine, engine::Vec3 feet) const {
    engine::GameObject* levels = engine.Find("Levels");
    if (levels == nullptr) return nullptr;
    std::vector<Foe> foes;
    CollectFoes(*levels, foes);
    engine::GameObject* nearest = nullptr;
    for (const Foe& f : foes)
        if (nearest == nullptr ||
            Flat(f.object->transform.position() - feet) < Flat(nearest->transform.position() - feet))
            nearest = f.object;
    return nearest;
}

// A returning player skips what he has seen: earlier in this run, or on this device (he has been
// through the tutorial that follows the opening).
bool LevelBot::SkipOpening(engine::Engine& engine) const {
    return settings_.skipCutscene || seenOpening_ || engine.store().GetInt(progress::kFirstPlay) != 0;
}

void LevelBot::FixedLevel(engine::Engine& engine, double now) {
    const std::string page = "read page " + std::to_string(pagesRead_ + 1) + " of the tutorial; next";
    if (ClickWhenRead(engine, fl::kTutorialNextButtonName, settings_.tutorialSeconds, now, page.c_str())) {
        ++pagesRead_;
        return;
    }
    if (Shown(engine, fl::kTutorialPanelName)) {
        Release(engine);
        // Reading is not being stuck.
        progressSince_ = now;
        return;
    }
    if (Shown(engine, fl::kSkipButtonName)) {
        Release(engine);
        const bool skip = SkipOpening(engine);
        if (!openingNoted_) Note(skip ? "the opening, seen before; skipping it" : "watching the opening");
        openingNoted_ = true;
        if (skip)
            ClickWhenRead(engine, fl::kSkipButtonName, settings_.cutsceneSecondsBeforeSkip, now,
                          "skipping the cutscene");
        return;
    }
    if (openingNoted_) seenOpening_ = true;
    if (Shown(engine, fl::kPauseContainerName)) {
        Release(engine);
        FixedPauseScreen(engine, now);
        return;
    }
    engine::GameObject* body = engine.Find(rig::kBodyName);
    const auto* controller = body ? body->GetComponent<platform::FirstPersonController>() : nullptr;
    if (body == nullptr || (controller && !controller->enabled())) {
        Release(engine);
        return;
    }
    if (playingSince_ < 0) playingSince_ = now;
    if (settings_.pauseRound) {
        if (now - playingSince_ + 1e-9 < settings_.playSecondsBeforePause || !Shown(engine, fl::kPauseButtonName))
            return;
        Release(engine);
        ++pauses_;
        Note("pausing");
        engine.input().QueueClick(fl::kPauseButtonName);
        return;
    }
    Play(engine, *body, now);
}

// The pause round presses replay the first time and the main menu the second; otherwise the bot
// goes back to the level.
// The screen stays up while the fade goes: one press is enough.
void LevelBot::FixedPauseScreen(engine::Engine& engine, double now) {
    if (!settings_.pauseRound) {
        ClickWhenRead(engine, fl::kResumeButtonName, settings_.pauseSeconds, now, "back from the pause menu");
        return;
    }
    if (pressed_) return;
    if (pauses_ <= 1)
        pressed_ = ClickWhenRead(engine, fl::kReplayButtonName, settings_.pauseSeconds, now, "replaying the level");
    else
        pressed_ = leftLevel_ =
            ClickWhenRead(engine, fl::kMainMenuButtonName, settings_.pauseSeconds, now, "leaving for the main menu");
}

void LevelBot::Menu(double now) {
    if (!leftLevel_ || settings_.quitAtMenuSeconds < 0) return;
    if (now - sceneSince_ + 1e-9 < settings_.quitAtMenuSeconds) return;
    Note("back at the menu; the round is over");
    quit_ = true;
}

}  // namespace app
