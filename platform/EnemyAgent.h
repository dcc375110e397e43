#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Layers.h"
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Ref.h"

namespace engine {
class CharacterController;
}

namespace platform {

class NavSurface;

// Where a hit landed on an agent, as the enemy-AI package tells it. The gun aims at nothing in
// particular, so it always passes None.
enum class DamageTarget { None, Head, Body, Limb };

// What an agent is doing, for a front end to animate it by.
enum class AgentState { Idle, Walk, Run, Attack, Hit, Dead };
// "idle", "walk", "run", "attack", "hit", "dead".
const char* AgentStateName(AgentState state);

// Our stand-in for an agent of the enemy-AI package: a monster that hunts the player (the object
// tagged "Player") and dies to the player's weapons. Put it on the object that carries the moving
// body, so a ray hit on any of its colliders reports this object as the body; to walk, that
// object needs a CharacterController (without one the agent stays where it is, but still turns
// and attacks what comes within reach).
//
// Senses. Idle until it senses the player: it sees him within sightRange, inside a cone of
// sightAngle degrees around where it faces, with nothing solid between its eye and his (a ray on
// sightMask; trigger volumes, its own colliders and other agents never hide him). Once aware it
// keeps seeing him within sightRange whichever way it faces. It hears a noise (MakeNoise, below)
// within both the noise's radius and its hearingRange, and a hit alerts it too. Its first
// notice after being unaware logs "EnemyAgent: "NAME" noticed the player".
//
// Once aware: while it sees the player it runs at him (runSpeed) until he is within attackRange,
// then stands and attacks once every attackCooldown seconds through Attack. When it loses sight
// it walks (walkSpeed) to where it last saw or heard him, looks around for searchSeconds and is
// unaware again. It walks over the ground with its controller, which slides along walls rather
// than passing through them, on paths over the NavSurface of the level (a new path every
// repathSeconds; straight at the goal without a NavSurface, or when the goal cannot be reached),
// turning to face where it goes, and falls under gravity. It climbs the steps the NavSurface
// walks up (the controller alone only rides over low edges).
//
// Once the player's DamageRelay holds him as dead every agent stops (unaware, idle) and no
// sense wakes it again. A hit staggers it for hitStunSeconds (state Hit: it neither moves nor
// attacks). A dead agent does nothing. With `hunts` off it is a target only: it takes damage
// and staggers, and never senses or moves.
//
// Dying: "EnemyAgent: "NAME" died" goes to the log once, every collider on the object and its
// children is switched off (shots pass through the corpse), and the object is destroyed
// `destroyDelay` seconds later (never, when the delay is negative). The state stays readable
// until then.
//
// Everything runs on the frame clock; nothing draws random numbers, so the same inputs give the
// same hunt.
class EnemyAgent : public engine::Component {
public:
    float health = 100;
    // Seconds between death and removal; negative keeps the body in the scene.
    float destroyDelay = 3;
    // What one attack on the player takes off (see Attack).
    int attackDamage = 10;

    // Off: a target only, for ranges and tests.
    bool hunts = true;

    // Sight: how far (world units) and how wide (degrees, the whole cone) it sees while unaware.
    float sightRange = 20;
    float sightAngle = 140;
    // Its eye, this far above its object's origin (the player's eye is his camera, or the same
    // height above his origin when he has none).
    float eyeHeight = 0.7f;
    // What the sight ray can be stopped by: everything but the layer trigger volumes are on.
    std::uint32_t sightMask = engine::Physics::kAllLayers & ~engine::layers::Bit(engine::layers::kIgnoreRaycast);
    // Hearing: a noise alerts it within this distance (and within the noise's own radius).
    float hearingRange = 25;

    // Speeds in world units per second: the chase, and the walk to a place it last knew. The
    // player walks at 3 and runs at 4: running away works, walking away does not.
    float runSpeed = 3.2f;
    float walkSpeed = 1.5f;
    // Degrees per second it turns towards where it goes (or the player, while attacking).
    float turnSpeed = 360;
    // Downward acceleration while off the ground, world units per second squared.
    float gravity = 20;
    // Seconds between new paths over the NavSurface while it moves.
    float repathSeconds = 0.5f;
    // Closer than this (horizontally) counts as at a corner of its path or at the place it walks to.
    float arrivalDistance = 0.4f;
    // Walking to a place and not getting anywhere for this long (against a wall, say), it gives
    // up and looks around where it is.
    float stuckSeconds = 2;
    // Looking around where the trail ended: this long, sweeping this many degrees either way.
    float searchSeconds = 5;
    float lookAroundAngle = 60;

    // Attacks: within this distance of the player's origin (and seeing him), one every cooldown;
    // the state reads Attack for the swing's length after each.
    float attackRange = 1.8f;
    float attackCooldown = 1.5f;
    float attackSwingSeconds = 0.6f;
    // The stagger after each hit.
    float hitStunSeconds = 0.4f;

    // The package's damage operation. Amounts that are not finite are refused with a log line;
    // negative ones count as 0 (an attack never heals). Hits on a dead agent change nothing.
    // A hit staggers the agent and, when it hunts, alerts it to where the player is.
    void TakeDamage(float amount, DamageTarget targetType, engine::GameObject* attacker, float ragdollForce,
                    bool critical);

    // One attack on `target`: passes attackDamage to the DamageRelay on it. False when there is
    // no relay, the relay's player is already dead, or this agent is dead.
    bool Attack(engine::GameObject& target);

    // A noise at `position` reaching `radius`: wakes the agent when it is within its hearingRange
    // too, and sends it there unless it sees the player. False when it did not hear it (out of
    // range, dead, not hunting, the player dead).
    bool Hear(engine::Vec3 position, float radius);

    bool isDead() const { return dead_; }
    AgentState state() const { return dead_ ? AgentState::Dead : state_; }
    // Whether it knows of the player (chasing, going to where it last knew him, or looking round).
    bool aware() const { return aware_; }
    // Attacks that reached the player's relay.
    int attacksMade() const { return attacks_; }
    int hitCount() const { return hits_; }
    float lastDamage() const { return lastDamage_; }
    float lastRagdollForce() const { return lastRagdollForce_; }
    bool lastCritical() const { return lastCritical_; }
    DamageTarget lastTarget() const { return lastTarget_; }
    // Empty when the last hit had no attacker (or the attacker is gone).
    engine::ObjectRef lastAttacker() const { return lastAttacker_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Die();
    engine::GameObject* Player();
    bool PlayerDead(engine::GameObject* player) const;
    bool CanSee(engine::GameObject& player);
    bool LineOfSight(engine::Vec3 from, engine::Vec3 to, const engine::GameObject& player) const;
    void Notice();
    // The aware agent's turns: the chase and attacks while it sees the player, the walk to where
    // it last knew him (false once there), and the look round before it forgets him.
    void Chase(engine::GameObject& player, float dt);
    bool WalkTheTrail(float dt);
    void LookAround(float dt);
    // Sets where to go once the player is out of sight; a new goal gets a new path at once.
    void FollowTrail(engine::Vec3 place, bool newGoal = true);
    // Moves towards `goal` (feet) at `speed` this frame; false when it cannot move at all.
    bool MoveTowards(engine::Vec3 goal, float speed, float dt);
    engine::Vec3 NextWaypoint(engine::Vec3 feet, engine::Vec3 goal, float dt);
    // The height of the ground just ahead when it is a step up that the NavSurface walks.
    std::optional<float> StepAhead(const engine::CharacterController& controller, engine::Vec3 feet, engine::Vec3 step);
    void Fall(float dt);
    void Face(engine::Vec3 direction, float dt);
    float Yaw() const;
    engine::Vec3 Feet() const;

    bool dead_ = false;
    int hits_ = 0;
    float lastDamage_ = 0;
    float lastRagdollForce_ = 0;
    bool lastCritical_ = false;
    DamageTarget lastTarget_ = DamageTarget::None;
    engine::ObjectRef lastAttacker_;

    AgentState state_ = AgentState::Idle;
    bool aware_ = false;
    bool seeing_ = false;  // saw the player this frame
    bool registered_ = false;
    int attacks_ = 0;
    engine::ObjectRef player_;
    engine::ObjectRef playerEye_;
    engine::Ref<NavSurface> surface_;
    // Where it last saw or heard the player, and whether it still has to go there.
    engine::Vec3 lastKnown_;
    bool hasTrail_ = false;
    bool searching_ = false;
    float searchLeft_ = 0;
    float searchYaw_ = 0;
    float cooldownLeft_ = 0;
    float swingLeft_ = 0;
    float stunLeft_ = 0;
    float fallSpeed_ = 0;
    // The path being followed and when to look for a new one.
    std::vector<engine::Vec3> path_;
    std::size_t pathIndex_ = 0;
    bool pathFound_ = false;
    float repathLeft_ = 0;
    // Where it last got moving on the way to the trail's end, and how long ago, to notice
    // being stuck against something.
    engine::Vec3 stuckFrom_;
    float stuckFor_ = 0;
};

// A noise at `position` heard `radius` world units away (a shot, a slammed door): every live
// hunting agent within both the radius and its own hearingRange is alerted to it. Returns how
// many heard it.
int MakeNoise(engine::Engine& engine, engine::Vec3 position, float radius);

}  // namespace platform
