/*
 * Turns one trigger contact into a run that ends in the object's removal: the contact sets
 * isTriggered, Update then steps toward the target, and a collision with the named object destroys
 * the runner.
 */
#include "enemies/EnemyMovement.h"

#include "enemies/Pursuit.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/Engine.h"

namespace {
constexpr float kCrossFadeSeconds = 0.2f;
}

void EnemyMovement::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Player" || !gameObject().CompareTag(kTag) || isTriggered) return;
    if (auto* scream = GetComponent<engine::AudioSource>()) scream->Play();
    if (auto* detection = GetComponent<engine::SphereCollider>()) detection->SetEnabled(false);
    isTriggered = true;
    // The facing is set once here; CheckDetection moves without turning.
    if (engine::GameObject* target = cube.Get()) pursuit::LookAt(gameObject(), target->transform.position());
    engine().log().Info("EnemyMovement: \"" + gameObject().name + "\" runs");
}

void EnemyMovement::Update() {
    if (isTriggered) CheckDetection();
}

void EnemyMovement::CheckDetection() {
    // Asked for every frame: a clip already running goes on rather than starting over.
    if (auto* anim = GetComponent<engine::Animation>(); anim && !anim->IsPlaying(kRunClip))
        anim->CrossFade(kRunClip, kCrossFadeSeconds);
    // At 0.02 s a frame the step is 5 * 0.02 = 0.1 units. With no target the clip runs but the
    // position stays.
    if (engine::GameObject* target = cube.Get())
        transform().SetPosition(pursuit::MoveTowards(transform().position(), target->transform.position(),
                                                     kSpeed * engine().time().deltaTime));
}

void EnemyMovement::OnCollisionEnter(const engine::Contact& contact) {
    // Touching the object before the run has started does nothing.
    if (contact.otherName == kTargetName && isTriggered) engine().Destroy(&gameObject());
}
