/*
 * Sets up the chosen level, counts down the attack timer and ends the level with a fade. Awake
 * picks one of two openings: level 1 goes to the cutscene component, which calls back through
 * CutSceneEnded, while any other level is shown at once and gets its player placed in Start. The
 * kill count and the cutscene flags are public fields through which Checkpoints and
 * CutSceneManager work with this class.
 */
#include "level/GameManager.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "level/CutSceneManager.h"
#include "player/FPSController.h"
#include "progression/Initiate.h"
#include "progression/ScreenServices.h"
#include "services/AdsInappManager.h"

namespace {
constexpr const char* kWho = "GameManager";
constexpr const char* kCutsceneName = "CutScene";
constexpr const char* kSpawnName = "SpawnPoint";
constexpr const char* kCheckpointsName = "Checkpoints";
constexpr float kFadeDamp = 1;

engine::GameObject* At(const std::vector<engine::ObjectRef>& list, int index) {
    // An index outside the list gives null, so a level of 0, which asks for index -1, is harmless
    // here.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].Get() : nullptr;
}

void Show(engine::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

void EnableImage(const engine::ObjectRef& o) {
    if (engine::GameObject* g = o.Get())
        if (auto* image = g->GetComponent<engine::Image>()) image->SetEnabled(true);
}
}  // namespace

GameManager* GameManager::Find(engine::Engine& engine) {
    engine::GameObject* object = engine.Find(kObjectName);
    return object ? object->GetComponent<GameManager>() : nullptr;
}

engine::GameObject* GameManager::LevelRoot(int level) const {
    engine::GameObject* levels = Levels.Get();
    return levels ? levels->FindChild("Level" + std::to_string(level)) : nullptr;
}

void GameManager::MovePlayerTo(engine::GameObject* level) const {
    engine::GameObject* spawn = level ? level->FindChild(kSpawnName) : nullptr;
    engine::GameObject* body = fpsPlayer.Get();
    // Position only: the player keeps the facing the scene gave him.
    if (spawn && body) body->transform.SetPosition(spawn->transform.position());
}

void GameManager::Awake() {
    engine().time().targetFrameRate = kTargetFrameRate;
    // Has to come before the branch below, which shows the player through this reference.
    if (auto* record = GetComponent<FPSController>()) fpsPlayer = record->fpsPlayer;
    engine::GameObject* enemies = At(Enemies, currentLevel - 1);
    // Only direct children are counted, and only now; enemies added or removed later do not change
    // the number.
    noOfEnemies = enemies ? static_cast<int>(enemies->children().size()) : 0;
    engine::GameObject* levels = Levels.Get();
    auto* cutscene = GetComponent<CutSceneManager>();
    if (currentLevel == 1) {
        // With 5 enemies in level 1, the count reaches 5 at the fourth kill (1 + 4), and the final
        // checkpoint then accepts the player.
        enemiesKilled += 1;
        Show(levels ? levels->FindChild(kCutsceneName) : nullptr, true);
        isCutscene = true;
        if (cutscene) cutscene->SetEnabled(true);
        Show(At(lvlobjs, 0), false);
    } else {
        isCutscene = false;
        if (cutscene) cutscene->SetEnabled(false);
        Show(fpsPlayer.Get(), true);
        EnableImage(MinimapBg);
        Show(MinimapMask.Get(), true);
        Show(LevelRoot(currentLevel), true);
    }
}

void GameManager::Start() {
    secs = 0;
    timer = kAttackTimerSeconds;
    // Level 1 is left out because CutSceneEnded places the player there at the hand-over.
    if (currentLevel != 1) MovePlayerTo(LevelRoot(currentLevel));
    engine::GameObject* levels = Levels.Get();
    // One arm is a newly made empty vector, so the result is a temporary; binding it to the const
    // reference keeps it alive until the method ends.
    const auto& children = levels ? levels->children() : std::vector<engine::GameObject*>{};
    // The cutscene takes child 0, so the level number is used unshifted: level 2 is children[2],
    // while its enemies are at Enemies[1].
    engine::GameObject* level =
        currentLevel >= 0 && currentLevel < static_cast<int>(children.size()) ? children[currentLevel] : nullptr;
    engine::GameObject* found = level ? level->FindChild(kCheckpointsName) : nullptr;
    if (found == nullptr)
        engine().log().Warning(std::string(kWho) + ": level " + std::to_string(currentLevel) +
                               " has no \"Checkpoints\"; no checkpoint comes up");
    checkpoints = found;
    ScreenServices::Ads(engine(), kWho, &AdsInappManager::HideBanner, "HideBanner");
}

void GameManager::Update() {
    if (!timerStarted) return;
    timer -= engine().time().deltaTime;
    // The remainder keeps the sign of the timer, and the cast truncates toward zero: it reads 0
    // from the frame on which less than a second is left.
    secs = static_cast<int>(std::fmod(timer, 60.0f));
    if (secs <= 0) {
        // Makes the expiry a single event, as Update returns early until TimerForAttacking raises
        // the flag again.
        timerStarted = false;
        timerEndAttack = true;
        engine().log().Info(std::string(kWho) + ": the attack timer ran out; the monsters charge");
    }
}

void GameManager::CutSceneEnded() {
    engine::GameObject* levels = Levels.Get();
    Show(levels ? levels->FindChild(kCutsceneName) : nullptr, false);
    // The number is fixed because Awake enables the cutscene component for level 1 only.
    engine::GameObject* first = LevelRoot(1);
    Show(first, true);
    MovePlayerTo(first);
}

engine::Routine GameManager::LevelComplete() {
    engine().log().Info("LEVEL COMPLETE");
    // Checkpoints runs this routine on itself and is removed 3 s later, so the routine's owner
    // outlasts this 2 s wait.
    co_await engine::WaitForSeconds{kSecondsBeforeComplete};
    Initiate::Fade("LevelComplete", engine::Color::Black(), kFadeDamp);
}

void GameManager::LevelFailed() { Initiate::Fade("LevelFailed", engine::Color::Black(), kFadeDamp); }

void GameManager::TimerForAttacking() {
    // Only the flag is raised; the remaining time is left as it stands.
    timerStarted = true;
    engine().log().Info(std::string(kWho) + ": the attack timer is running");
}
