/*
 * Runs a monster that senses, chases and strikes the player, and dies to hits. Update first counts
 * down its timers, then looks for the player, then lets stagger, swing and unawareness each end
 * the frame before Chase, WalkTheTrail or LookAround acts. Sight, noises and hits meet in Notice
 * and FollowTrail, which set the awareness and the place the movement code heads for. MoveTowards
 * asks NextWaypoint for a direction before it calls StepAhead, since NextWaypoint is what looks up
 * the NavSurface both use. Agents enter a shared roster when enabled, and MakeNoise reaches them
 * through it.
 */
#include "platform/EnemyAgent.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Camera.h"
#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "platform/DamageRelay.h"
#include "platform/NavGrid.h"

namespace platform {

const char* AgentStateName(AgentState state) {
    switch (state) {
        case AgentState::Idle: return "idle";
        case AgentState::Walk: return "walk";
        case AgentState::Run: return "run";
        case AgentState::Attack: return "attack";
        case AgentState::Hit: return "hit";
        case AgentState::Dead: return "dead";
    }
    return "idle";
}

namespace {

using engine::Vec3;

// How many see-through things (triggers, its own parts, other agents) a sight ray passes.
constexpr int kSightPasses = 8;
// Ground this much higher than the feet is a step to climb, and the climb clears its edge by
// as much; the ground is looked at this far beyond the capsule's front.
constexpr float kStepClearance = 0.02f;
constexpr float kStepLookAhead = 0.05f;
// Moving less than this does not count as getting anywhere on the way to a place.
constexpr float kProgress = 0.1f;

// Every agent of the run, for a noise to reach without a search through the whole scene.
class AgentRoster : public engine::Service {
public:
    explicit AgentRoster(engine::Engine&) {}
    std::vector<engine::Ref<EnemyAgent>> agents;
};

void DisableColliders(engine::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) collider->SetEnabled(false);
    for (engine::GameObject* child : object.children()) DisableColliders(*child);
}

bool IsUnder(const engine::GameObject& object, const engine::GameObject& top) {
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent())
        if (o == &top) return true;
    return false;
}

float Flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The bottom of an object's capsule when it walks with one, else its origin.
Vec3 FeetOf(const engine::GameObject& object) {
    Vec3 at = object.transform.position();
    if (const auto* controller = object.GetComponent<engine::CharacterController>()) {
        const auto capsule = std::get<engine::geometry::Rounded>(controller->Shape());
        // The two ends of the capsule can come in either order, so the lower one is taken: ends at
        // heights 0.5 and 1.5 with radius 0.5 put the feet at 0.
        at.y = std::min(capsule.a.y, capsule.b.y) - capsule.radius;
    }
    return at;
}

}  // namespace

void EnemyAgent::OnEnable() {
    // The entry stays in the roster while the agent is disabled, so enabling it again must not add
    // a second one: MakeNoise would then alert and count it twice. Hear itself turns disabled
    // agents away.
    if (registered_) return;
    engine().services().Get<AgentRoster>().agents.emplace_back(this);
    registered_ = true;
}

void EnemyAgent::TakeDamage(float amount, DamageTarget targetType, engine::GameObject* attacker, float ragdollForce,
                            bool critical) {
    if (dead_) return;
    // A NaN would make health NaN, which never compares as 0 or less, and the agent could no
    // longer die.
    if (!std::isfinite(amount)) {
        engine().log().Warning("EnemyAgent: ignored a hit of a non-finite amount on \"" + gameObject().name + "\"");
        return;
    }
    if (amount < 0) amount = 0;
    ++hits_;
    lastDamage_ = amount;
    lastRagdollForce_ = ragdollForce;
    lastCritical_ = critical;
    lastTarget_ = targetType;
    lastAttacker_ = attacker ? attacker->ref() : engine::ObjectRef();
    health -= amount;
    if (health <= 0) {
        Die();
        return;
    }
    stunLeft_ = hitStunSeconds;
    if (!hunts) return;
    engine::GameObject* player = Player();
    if (player == nullptr || PlayerDead(player)) return;
    // Shot from somewhere: it turns on whoever is out there.
    Notice();
    if (!seeing_) FollowTrail(FeetOf(*player));
}

bool EnemyAgent::Attack(engine::GameObject& target) {
    if (dead_) return false;
    auto* relay = target.GetComponent<DamageRelay>();
    if (relay == nullptr || relay->playerDead()) return false;
    relay->ReceiveDamage(attackDamage);
    ++attacks_;
    return true;
}

bool EnemyAgent::Hear(engine::Vec3 position, float radius) {
    // Written as negated comparisons, here and below, so that a NaN radius or distance is refused
    // too.
    if (dead_ || !hunts || !isActiveAndEnabled() || !(radius > 0)) return false;
    const float distance = Vec3::Distance(transform().position(), position);
    if (!(distance <= radius) || !(distance <= hearingRange)) return false;
    if (PlayerDead(Player())) return false;
    Notice();
    if (!seeing_) FollowTrail(position);
    return true;
}

void EnemyAgent::Die() {
    // From here on TakeDamage, Attack, Hear and Update return early, so the log line and the
    // scheduled removal happen once.
    dead_ = true;
    aware_ = false;
    path_.clear();
    engine().log().Info("EnemyAgent: \"" + gameObject().name + "\" died");
    DisableColliders(gameObject());
    if (destroyDelay >= 0) engine().Destroy(&gameObject(), destroyDelay);
}

engine::GameObject* EnemyAgent::Player() {
    engine::GameObject* player = player_.Get();
    // The stored reference serves until the player is gone or hidden; only then does the tag
    // search run again, and the eye is looked up with it so that both belong to the same object.
    if (player != nullptr && player->activeInHierarchy()) return player;
    player = engine().FindWithTag("Player");
    player_ = player ? player->ref() : engine::ObjectRef();
    const auto* eye = player ? player->GetComponentInChildren<engine::Camera>() : nullptr;
    playerEye_ = eye ? eye->gameObject().ref() : engine::ObjectRef();
    return player;
}

bool EnemyAgent::PlayerDead(engine::GameObject* player) const {
    const auto* relay = player ? player->GetComponent<DamageRelay>() : nullptr;
    return relay != nullptr && relay->playerDead();
}

void EnemyAgent::Notice() {
    if (aware_) return;
    aware_ = true;
    engine().log().Info("EnemyAgent: \"" + gameObject().name + "\" noticed the player");
}

void EnemyAgent::FollowTrail(engine::Vec3 place, bool newGoal) {
    lastKnown_ = place;
    hasTrail_ = true;
    searching_ = false;
    stuckFrom_ = Feet();
    stuckFor_ = 0;
    // NextWaypoint searches as soon as this clock is at 0 or below. Leaving it running for a goal
    // that merely shifts spares a path search on each frame of a chase.
    if (newGoal) repathLeft_ = 0;
}

bool EnemyAgent::CanSee(engine::GameObject& player) {
    const Vec3 eye = transform().position() + Vec3{0, eyeHeight, 0};
    const engine::GameObject* playerEye = playerEye_.Get();
    const Vec3 target =
        playerEye ? playerEye->transform.position() : player.transform.position() + Vec3{0, eyeHeight, 0};
    const Vec3 to = target - eye;
    if (!(to.Length() <= sightRange)) return false;
    if (!aware_) {
        const Vec3 forward = transform().forward();
        const float along = Flat(to), facing = Flat(forward);
        if (along > 1e-4f && facing > 1e-4f) {
            const float cosine = (to.x * forward.x + to.z * forward.z) / (along * facing);
            // Half the cone is compared as a cosine: 140 degrees gives 70 either side, so a cosine
            // under about 0.34 is outside. The cap at 360 matters because beyond a half angle of
            // 180 the cosine rises again and would narrow the cone.
            if (cosine < std::cos(std::min(sightAngle, 360.0f) * 0.5f * engine::kDegToRad)) return false;
        }
    }
    return LineOfSight(eye, target, player);
}

bool EnemyAgent::LineOfSight(engine::Vec3 from, engine::Vec3 to, const engine::GameObject& player) const {
    float left = Vec3::Distance(from, to);
    if (left < 1e-4f) return true;
    const Vec3 dir = (to - from) / left;
    Vec3 origin = from;
    // Each pass settles the question or steps past one see-through collider: with 10 units left
    // and a trigger hit at 4, the next ray starts at 4.01 with 5.99 to go. When the passes run out
    // with distance left, the player counts as hidden.
    for (int pass = 0; pass < kSightPasses; ++pass) {
        engine::RaycastHit hit;
        if (!engine().physics().Raycast(origin, dir, hit, left, sightMask)) return true;
        const engine::GameObject& struck = hit.collider->gameObject();
        if (IsUnder(struck, player)) return true;
        const bool seeThrough = hit.collider->isTrigger || IsUnder(struck, gameObject()) ||
                                (hit.body != nullptr && hit.body->GetComponent<EnemyAgent>() != nullptr);
        if (!seeThrough) return false;
        // On from just inside what was hit: a ray that starts inside a collider passes it.
        const float advance = hit.distance + 0.01f;
        origin = origin + dir * advance;
        left -= advance;
        if (left <= 0) return true;
    }
    return false;
}

engine::Vec3 EnemyAgent::Feet() const { return FeetOf(gameObject()); }

float EnemyAgent::Yaw() const {
    const Vec3 f = transform().forward();
    // Yaw 0 faces +z and 90 faces +x, hence x before z; Face uses the same order, so the two
    // angles can be subtracted.
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

void EnemyAgent::Face(engine::Vec3 direction, float dt) {
    if (Flat(direction) < 1e-4f) return;
    const float current = Yaw();
    // The remainder picks the short way round: from 170 to -170 the difference is -340, which
    // becomes a turn of 20.
    float turn = std::remainder(std::atan2(direction.x, direction.z) * engine::kRadToDeg - current, 360.0f);
    const float most = std::max(0.0f, turnSpeed) * dt;
    turn = engine::Clamp(turn, -most, most);
    transform().SetRotation(engine::Quat::Euler(0, current + turn, 0));
}

void EnemyAgent::Fall(float dt) {
    auto* controller = GetComponent<engine::CharacterController>();
    if (controller == nullptr || !controller->isActiveAndEnabled()) return;
    // Standing on the ground it stays there: no move, so a waiting monster costs the physics
    // nothing.
    if (controller->isGrounded() && fallSpeed_ == 0) return;
    // Negative is downwards, and the speed builds up over frames: with gravity 20 and frames of
    // 0.02 s it is -0.4, then -0.8. Landing puts it back to 0, which is what lets the check above
    // skip the move.
    fallSpeed_ -= gravity * dt;
    controller->Move({0, fallSpeed_ * dt, 0});
    if (controller->isGrounded() && fallSpeed_ < 0) fallSpeed_ = 0;
}

engine::Vec3 EnemyAgent::NextWaypoint(engine::Vec3 feet, engine::Vec3 goal, float dt) {
    repathLeft_ -= dt;
    if (repathLeft_ <= 0) {
        repathLeft_ = repathSeconds;
        NavSurface* surface = surface_.Get();
        if (surface == nullptr || !surface->isActiveAndEnabled()) {
            surface = NavSurface::Find(engine());
            surface_ = engine::Ref<NavSurface>(surface);
        }
        pathFound_ = surface != nullptr && surface->grid().FindPath(feet, goal, path_);
        // The first point is the centre of the cell it stands in, which may be behind it.
        pathIndex_ = path_.size() > 1 ? 1 : 0;
    }
    if (!pathFound_ || path_.empty()) return goal;
    auto reached = [&](Vec3 point) { return Flat(point - feet) <= arrivalDistance; };
    while (pathIndex_ + 1 < path_.size() && reached(path_[pathIndex_])) ++pathIndex_;
    if (pathIndex_ + 1 == path_.size() && reached(path_.back())) return goal;
    return path_[pathIndex_];
}

// Looks up the ground at a point beyond the capsule's front: with radius 0.4, a step of 0.05 and
// the look-ahead of 0.05, that is 0.5 from the feet. It relies on surface_ as NextWaypoint left
// it.
std::optional<float> EnemyAgent::StepAhead(const engine::CharacterController& controller, engine::Vec3 feet,
                                           engine::Vec3 step) {
    NavSurface* surface = surface_.Get();
    const float length = Flat(step);
    if (surface == nullptr || length < 1e-5f) return std::nullopt;
    const NavGrid& grid = surface->grid();
    const auto here = grid.GroundHeight(feet);
    const float radius = std::get<engine::geometry::Rounded>(controller.Shape()).radius;
    const auto ahead = grid.GroundHeight(feet + step * ((radius + length + kStepLookAhead) / length));
    // Compared with the grid's ground under the agent, not with its feet, so the step still counts
    // once the agent has been lifted and hangs over the lower ground.
    if (!here || !ahead || *ahead <= *here + kStepClearance) return std::nullopt;
    if (*ahead > feet.y + grid.settings().maxStep + kStepClearance) return std::nullopt;
    return ahead;
}

bool EnemyAgent::MoveTowards(engine::Vec3 goal, float speed, float dt) {
    auto* controller = GetComponent<engine::CharacterController>();
    if (controller == nullptr || !controller->isActiveAndEnabled()) {
        Face(goal - transform().position(), dt);
        return false;
    }
    const Vec3 feet = Feet();
    Vec3 to = NextWaypoint(feet, goal, dt) - feet;
    to.y = 0;
    const float distance = Flat(to);
    const Vec3 step = distance > 1e-4f ? to * (std::min(std::max(0.0f, speed) * dt, distance) / distance) : Vec3{};
    // The controller by itself only rides over low edges. Up a step the grid walks, the agent is
    // lifted onto the step's height and held there, not falling below it, until its middle is
    // over the step.
    const std::optional<float> stepTop = StepAhead(*controller, feet, step);
    if (stepTop && *stepTop > feet.y + kStepClearance) {
        // Up first, then forwards: the other way round the capsule would run into the step's edge.
        controller->Move({0, *stepTop + kStepClearance - feet.y, 0});
        controller->Move(step);
        fallSpeed_ = 0;
    } else {
        fallSpeed_ -= gravity * dt;
        float drop = fallSpeed_ * dt;
        // The hold on the step: with the top at 0.3, the feet at 0.32 and a fall of 0.05, the drop
        // is cut to 0.02 and the feet end level with the top. The cap at 0 keeps this branch from
        // lifting the agent.
        if (stepTop && feet.y + drop < *stepTop) {
            drop = std::min(0.0f, *stepTop - feet.y);
            fallSpeed_ = 0;
        }
        controller->Move(step + Vec3{0, drop, 0});
        if (controller->isGrounded() && fallSpeed_ < 0) fallSpeed_ = 0;
    }
    Face(to, dt);
    return true;
}

void EnemyAgent::Update() {
    if (dead_) return;
    const float dt = engine().time().deltaTime;
    cooldownLeft_ = std::max(0.0f, cooldownLeft_ - dt);
    swingLeft_ = std::max(0.0f, swingLeft_ - dt);
    stunLeft_ = std::max(0.0f, stunLeft_ - dt);
    const bool sawBefore = seeing_;
    seeing_ = false;
    if (!hunts) {
        state_ = stunLeft_ > 0 ? AgentState::Hit : AgentState::Idle;
        return;
    }

    engine::GameObject* player = Player();
    if (PlayerDead(player)) {
        // The hunt is over for good: nothing wakes it again.
        aware_ = hasTrail_ = searching_ = false;
        state_ = stunLeft_ > 0 ? AgentState::Hit : AgentState::Idle;
        Fall(dt);
        return;
    }
    if (player != nullptr && CanSee(*player)) {
        seeing_ = true;
        Notice();
        // A chase under way keeps its path, refreshed on its own clock.
        FollowTrail(FeetOf(*player), !sawBefore);
    }

    // Sight came first, so the trail stays fresh even while the agent cannot act. Stagger goes
    // before the swing and both timers run together, so a stagger of 0.4 s hides up to 0.4 s of a
    // swing.
    if (stunLeft_ > 0) {
        state_ = AgentState::Hit;
        Fall(dt);
        return;
    }
    if (swingLeft_ > 0) {
        state_ = AgentState::Attack;
        if (player != nullptr) Face(player->transform.position() - transform().position(), dt);
        Fall(dt);
        return;
    }
    if (!aware_) {
        state_ = AgentState::Idle;
        Fall(dt);
        return;
    }

    if (seeing_)
        Chase(*player, dt);
    else if (!hasTrail_ || !WalkTheTrail(dt))
        LookAround(dt);
}

void EnemyAgent::Chase(engine::GameObject& player, float dt) {
    const Vec3 to = player.transform.position() - transform().position();
    if (to.Length() > attackRange) {
        state_ = MoveTowards(lastKnown_, runSpeed, dt) ? AgentState::Run : AgentState::Idle;
        return;
    }
    Face(to, dt);
    Fall(dt);
    state_ = AgentState::Idle;
    // The cooldown is tested first, as Attack deals its damage at once; a refused attack starts no
    // cooldown. With the defaults the state reads Attack for about 0.6 s and the next blow can
    // come after 1.5 s.
    if (cooldownLeft_ <= 0 && Attack(player)) {
        cooldownLeft_ = attackCooldown;
        swingLeft_ = attackSwingSeconds;
        state_ = AgentState::Attack;
    }
}

bool EnemyAgent::WalkTheTrail(float dt) {
    const Vec3 feet = Feet();
    // Progress is measured from the last marked place, not from the previous frame, so slow steps
    // add up: at 1.5 units per second and 0.02 s a frame moves 0.03, and the fourth passes the
    // mark.
    if (Flat(feet - stuckFrom_) > kProgress) {
        stuckFrom_ = feet;
        stuckFor_ = 0;
    } else {
        stuckFor_ += dt;
    }
    if (Flat(lastKnown_ - feet) > arrivalDistance && stuckFor_ < stuckSeconds) {
        state_ = MoveTowards(lastKnown_, walkSpeed, dt) ? AgentState::Walk : AgentState::Idle;
        return true;
    }
    // The trail ends here: look around for a while.
    hasTrail_ = false;
    searching_ = true;
    searchLeft_ = searchSeconds;
    searchYaw_ = Yaw();
    return false;
}

void EnemyAgent::LookAround(float dt) {
    state_ = AgentState::Idle;
    if (searching_) {
        searchLeft_ -= dt;
        const float elapsed = searchSeconds - searchLeft_;
        // One whole sine wave over the search: with 5 s and 60 degrees it is 60 to one side at
        // 1.25 s, centred at 2.5, 60 to the other side at 3.75 and centred again at 5. A search
        // time of 0 gives no sweep rather than a division by 0.
        const float sweep = searchSeconds > 0 ? std::sin(2 * engine::kPi * elapsed / searchSeconds) : 0;
        transform().SetRotation(engine::Quat::Euler(0, searchYaw_ + lookAroundAngle * sweep, 0));
        if (searchLeft_ <= 0) searching_ = aware_ = false;
    } else {
        aware_ = false;
    }
    Fall(dt);
}

int MakeNoise(engine::Engine& engine, engine::Vec3 position, float radius) {
    auto* roster = engine.services().Find<AgentRoster>();
    if (roster == nullptr || !(radius > 0)) return 0;
    auto& agents = roster->agents;
    // The roster is cleared of destroyed agents here, when a noise is made, and not as they die.
    agents.erase(std::remove_if(agents.begin(), agents.end(), [](const auto& a) { return !a.Alive(); }), agents.end());
    int heard = 0;
    for (const auto& ref : agents)
        if (EnemyAgent* agent = ref.Get(); agent != nullptr && agent->Hear(position, radius)) ++heard;
    return heard;
}

}  // namespace platform
