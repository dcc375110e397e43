#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "engine/Background.h"
#include "engine/Prefab.h"
#include "engine/Slots.h"
#include "engine/UI.h"

namespace engine {

namespace {
// Live engines, newest last: what Current falls back to outside a frame. Touched from the main
// loop only.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}
thread_local Engine* g_current = nullptr;
std::atomic<std::uint64_t> g_nextSerial{1};

// The engine records behind the references (see detail::EngineRecord). A deque keeps every
// record where it is as more are added; the records are never freed, since a reference in
// static storage may be read after every engine is gone. As many as engines were ever alive at
// once.
struct EngineRecords {
    std::mutex mutex;
    std::deque<detail::EngineRecord> all;
    std::vector<detail::EngineRecord*> unused;
};
EngineRecords& Records() {
    static auto* records = new EngineRecords;
    return *records;
}

detail::EngineRecord* ClaimRecord(const Engine& engine) {
    EngineRecords& r = Records();
    std::lock_guard lock(r.mutex);
    detail::EngineRecord* record = nullptr;
    if (r.unused.empty()) {
        record = &r.all.emplace_back();
    } else {
        record = r.unused.back();
        r.unused.pop_back();
    }
    record->engine = &engine;
    record->serial = engine.serial();
    return record;
}

void ReleaseRecord(detail::EngineRecord* record) {
    EngineRecords& r = Records();
    std::lock_guard lock(r.mutex);
    record->engine = nullptr;
    record->serial = 0;
    r.unused.push_back(record);
}

std::uint32_t NextGeneration(std::uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

// Calls `hook` on every component of a hook list, as the list stood when the pass began: what is
// added during the pass waits for the next frame. A component that does not run has a null entry
// (see Engine::HooksRunChanged), so one switched off by an earlier one in the same pass is
// skipped and one switched on is visited, without a look at the component itself.
template <class Hook>
void RunPass(const std::vector<Component*>& list, Hook hook) {
    for (std::size_t i = 0, n = list.size(); i < n; ++i)
        if (Component* c = list[i]) hook(*c);
}
}  // namespace

GameObject* detail::ResolveObject(const Engine& engine, Handle handle) { return engine.ResolveObject(handle); }

Component* detail::ResolveComponent(const Engine& engine, Handle handle) { return engine.ResolveComponent(handle); }

ObjectRef::ObjectRef(const GameObject* object) {
    if (object == nullptr) return;
    record_ = object->engine().record();
    serial_ = record_->serial;
    handle_ = object->handle();
}

Engine::Engine(EngineSettings settings)
    : settings_(settings),
      serial_(g_nextSerial++),
      record_(ClaimRecord(*this)),
      random_(settings.seed),
      store_(log_),
      app_(log_),
      scheduler_(time_),
      background_(std::make_unique<Background>(settings.backgroundLockstep, Background::kDefaultWorkers, &log_)) {
    background_->SetPaced(settings.paceOutsideWork);
    // Whoever schedules for a component, its deactivation and destruction stop it (see
    // PropagateActive and DestroyTrees): nothing is resumed for a component that is gone.
    scheduler_.SetOwnerClaim(
        [](void* self, Handle h) {
            Component* c = static_cast<Engine*>(self)->ResolveComponent(h);
            if (c == nullptr || c->destroyed_) return false;
            c->scheduled_ = true;
            return true;
        },
        this);
    LiveEngines().push_back(this);
    previousCurrent_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Routines first, while everything their frames refer to still exists.
    scheduler_.Clear();
    std::vector<ObjectRef> roots;
    for (GameObject* o : objects_)
        if (!o->destroyed_ && o->parent_ == nullptr) roots.push_back(o->ref());
    for (auto& r : roots)
        if (GameObject* o = r.Get()) DestroyTree(*o);
    scheduler_.Clear();
    components_.clear();
    objects_.clear();
    graveyard_.clear();
    objectSlots_.clear();
    // Workers stop before the services their work may have been started by; the services go
    // after every object, so a component could still unsubscribe from them in OnDestroy.
    background_.reset();
    services_.Clear();
    // From here on every reference this engine issued reads empty.
    ReleaseRecord(record_);
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (g_current == this) g_current = previousCurrent_;
    // The previous engine may be gone by now; fall back to any live one.
    if (g_current != nullptr && std::find(live.begin(), live.end(), g_current) == live.end())
        g_current = live.empty() ? nullptr : live.back();
}

Engine* Engine::Current() {
    if (g_current != nullptr) return g_current;
    auto& live = LiveEngines();
    return live.empty() ? nullptr : live.back();
}

// ---- Scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_.emplace_back(std::move(name), std::move(builder));
}

int Engine::SceneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].first == name) return static_cast<int>(i);
    return -1;
}

std::string Engine::SceneNameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCount()) return {};
    return scenes_[static_cast<std::size_t>(buildIndex)].first;
}

void Engine::LoadScene(std::string_view name) {
    int index = SceneIndex(name);
    if (index < 0) {
        log_.Error("Scene \"" + std::string(name) + "\" is not in the build order; nothing loaded");
        return;
    }
    LoadScene(index);
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        log_.Error("No scene at build position " + std::to_string(buildIndex) + "; nothing loaded");
        return;
    }
    loads_.push_back({buildIndex, nullptr, 0});
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    int index = SceneIndex(name);
    if (index < 0) {
        log_.Error("Scene \"" + std::string(name) + "\" is not in the build order; nothing loaded");
        return op;
    }
    loads_.push_back({index, op, std::max(1, settings_.backgroundLoadFrames)});
    return op;
}

void Engine::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        log_.Error("No scene at build position " + std::to_string(buildIndex) + "; nothing loaded");
        return;
    }
    Engine* previous = g_current;
    g_current = this;
    BuildScene(buildIndex);
    if (!inFrame_) {
        CompactComponents();
        graveyard_.clear();
    }
    g_current = previous ? previous : this;
}

int Engine::AddSceneLoadedHandler(SceneLoadedHandler handler) { return sceneLoaded_.Add(std::move(handler)); }

void Engine::RemoveSceneLoadedHandler(int id) { sceneLoaded_.Remove(id); }

void Engine::BuildScene(int buildIndex) {
    // Everything that does not survive goes with the old scene.
    std::vector<GameObject*> leaving;
    for (GameObject* o : objects_)
        if (!o->destroyed_ && o->parent_ == nullptr && !o->survives_) leaving.push_back(o);
    DestroyTrees(leaving);

    active_ = SceneInfo{SceneNameAt(buildIndex), buildIndex, nextSceneHandle_++};
    const std::size_t first = objects_.size();
    building_ = true;
    scenes_[static_cast<std::size_t>(buildIndex)].second(*this);
    building_ = false;

    // The whole scene exists and its settings are filled: now it wakes, in creation order.
    WakeObjectsFrom(first);
    ++sceneLoadCount_;
    log_.Info("Scene loaded: \"" + active_.name + "\" (build position " + std::to_string(buildIndex) + ")");
    // A copy: a handler may load another scene, which replaces active_.
    const SceneInfo loaded = active_;
    sceneLoaded_.Notify(loaded, LoadSceneMode::Single);
}

void Engine::WakeObjectsFrom(std::size_t first) {
    std::vector<ObjectRef> built;
    for (std::size_t i = first; i < objects_.size(); ++i) built.push_back(objects_[i]->ref());
    for (auto& r : built) {
        GameObject* o = r.Get();
        if (o == nullptr || !o->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (r.Get() == nullptr) break;  // a component destroyed its own object
            Component& c = *o->components_[i];
            if (!c.destroyed_ && !c.awake_) WakeComponent(c);
        }
    }
}

GameObject* Engine::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, GameObject* parent) {
    if (!prefab) {
        log_.Warning("Instantiate: the template \"" + prefab.name + "\" is empty; nothing made");
        return nullptr;
    }
    const bool wasBuilding = building_;
    const std::size_t first = objects_.size();
    building_ = true;
    GameObject& o = CreateObject(prefab.name, parent);
    o.transform.SetPosition(position);
    o.transform.SetRotation(rotation);
    prefab.make(o);
    building_ = wasBuilding;
    ObjectRef ref = o.ref();
    if (!building_) WakeObjectsFrom(first);
    return ref.Get();
}

void Engine::ProcessLoads() {
    for (auto& l : loads_) {
        if (!l.op) continue;
        if (l.framesLeft > 0) --l.framesLeft;
        int total = std::max(1, settings_.backgroundLoadFrames);
        l.op->progress = 0.9f * static_cast<float>(total - l.framesLeft) / static_cast<float>(total);
    }
    // In order; a background load that is not ready yet holds back the ones behind it. A ready
    // one still waits a frame at 0.9, so whoever watches its progress sees the bar full.
    while (!loads_.empty()) {
        LoadRequest& front = loads_.front();
        if (front.op && (front.framesLeft > 0 || !front.op->allowSceneActivation || !front.shownFull)) {
            if (front.op && front.framesLeft == 0) front.shownFull = true;
            break;
        }
        LoadRequest l = front;
        loads_.erase(loads_.begin());
        if (l.op && beforeSwap_) beforeSwap_();
        BuildScene(l.buildIndex);
        if (l.op) {
            l.op->progress = 1;
            l.op->isDone = true;
        }
    }
}

// ---- Objects ----

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    const std::uint32_t index = TakeSlot(objectSlots_, freeObjectSlots_);
    ObjectSlot& slot = objectSlots_[index];
    slot.object = std::make_unique<GameObject>(*this, Handle{index, slot.generation}, std::move(name));
    GameObject& o = *slot.object;
    o.sceneHandle_ = active_.handle;
    o.order_ = nextObjectOrder_++;
    objects_.push_back(&o);
    Index(o, 0);
    Index(o, 1);
    o.indexed_ = true;
    if (parent != nullptr) o.SetParent(parent, false);
    return o;
}

void Engine::RegisterComponent(Component& c) {
    const std::uint32_t index = TakeSlot(componentSlots_, freeComponentSlots_);
    componentSlots_[index].component = &c;
    c.handle_ = Handle{index, componentSlots_[index].generation};
    components_.push_back(&c);
    AddToHookLists(c);
}

void Engine::AddToHookLists(Component& c) {
    ComponentSlot& slot = componentSlots_[c.handle_.index];
    for (int k = 0; k < kHookKinds; ++k) {
        if ((c.hooks_ & (1u << k)) == 0) continue;
        slot.hookIndex[k] = static_cast<std::uint32_t>(hookLists_[k].size());
        hookLists_[k].push_back(c.runs_ ? &c : nullptr);
    }
}

void Engine::HooksRunChanged(Component& c) {
    const ComponentSlot& slot = componentSlots_[c.handle_.index];
    if (slot.component != &c) return;  // not registered yet, or already released
    for (int k = 0; k < kHookKinds; ++k)
        if (c.hooks_ & (1u << k)) hookLists_[k][slot.hookIndex[k]] = c.runs_ ? &c : nullptr;
}

void Engine::WakeComponent(Component& c) {
    if (c.awake_ || c.destroyed_) return;
    c.awake_ = true;
    c.Awake();
    if (c.destroyed_) return;
    if (!c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(c.handle_);
    }
    if (c.enabled_ && c.owner_->activeInHierarchy_) c.NotifyEnable();
}

void Engine::PropagateActive(GameObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_ || o.destroyed_) return;
    o.activeInHierarchy_ = now;
    for (auto& c : o.components_) {
        c->ownerActive_ = now;
        c->RefreshRuns();
    }
    ObjectRef self = o.ref();
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (now) {
            if (!c.awake_) {
                if (!building_) WakeComponent(c);
            } else if (c.enabled_) {
                c.NotifyEnable();
            }
        } else if (c.awake_) {
            c.NotifyDisable();
            // Deactivation ends the object's timed routines; delayed calls stay.
            if (c.scheduled_) scheduler_.StopRoutines(c.handle_);
        }
        if (!self) return;
    }
    std::vector<GameObject*> children = o.children_;
    for (GameObject* child : children) PropagateActive(*child, now);
}

void Engine::Destroy(GameObject* object, double delay) {
    if (object == nullptr || object->destroyed_) return;
    if (delay > 0) {
        ObjectRef ref = object->ref();
        scheduler_.Call(
            Handle{}, [this, ref] { Destroy(ref.Get()); }, delay);
        return;
    }
    if (object->markedForDestroy_) return;
    object->markedForDestroy_ = true;
    destroyQueue_.push_back(object->ref());
}

void Engine::DestroyImmediate(GameObject* object) {
    if (object == nullptr || object->destroyed_) return;
    DestroyTree(*object);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || object->destroyed_) return;
    object->root()->survives_ = true;
}

void Engine::DestroyTree(GameObject& top) { DestroyTrees({&top}); }

void Engine::DestroyTrees(const std::vector<GameObject*>& tops) {
    std::vector<GameObject*> order;  // children before their parent
    auto collect = [&order](auto&& self, GameObject& o) -> void {
        for (GameObject* c : o.children_) self(self, *c);
        order.push_back(&o);
    };
    for (GameObject* top : tops)
        if (!top->destroyed_) collect(collect, *top);
    for (GameObject* o : order) o->destroyed_ = true;

    for (GameObject* o : order)
        for (auto& c : o->components_)
            if (!c->destroyed_) c->NotifyDisable();
    // Their routines and delayed calls end before anyone hears of the destruction; one pass
    // over the schedule for the whole set.
    std::vector<Handle> owners;
    for (GameObject* o : order)
        for (auto& c : o->components_)
            if (c->scheduled_) owners.push_back(c->handle_);
    std::sort(owners.begin(), owners.end(),
              [](Handle a, Handle b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; });
    scheduler_.StopOwners(owners);
    // All are marked before any hears of it, so no OnDestroy can schedule on a component of
    // this set: a destroyed component refuses new routines and calls.
    std::vector<Component*> notify;
    for (GameObject* o : order) {
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            c->RefreshRuns();
            if (c->awake_) notify.push_back(c.get());
        }
    }
    for (Component* c : notify) c->OnDestroy();
    for (GameObject* top : tops) {
        if (top->parent_ == nullptr) continue;
        auto& siblings = top->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), top), siblings.end());
        top->parent_ = nullptr;
    }
    for (GameObject* o : order) ReleaseObject(*o);
}

void Engine::ReleaseObject(GameObject& o) {
    if (o.indexed_) {
        o.indexed_ = false;
        Unindex(o, 0);
        Unindex(o, 1);
    }
    for (auto& c : o.components_) {
        ComponentSlot& cs = componentSlots_[c->handle_.index];
        if (cs.component == c.get()) {
            cs.component = nullptr;
            cs.generation = NextGeneration(cs.generation);
            freeComponentSlots_.push_back(c->handle_.index);
        }
    }
    componentsDirty_ = true;
    ObjectSlot& slot = objectSlots_[o.handle_.index];
    if (slot.object.get() == &o) {
        // Kept in memory until the frame is over: a caller up the stack may still be inside
        // one of its components.
        graveyard_.push_back(std::move(slot.object));
        slot.generation = NextGeneration(slot.generation);
        freeObjectSlots_.push_back(o.handle_.index);
    }
}

void Engine::SweepDestroyed() {
    // OnDestroy handlers may destroy more; keep going until nothing is due.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectRef> due;
        due.swap(destroyQueue_);
        for (auto& r : due)
            if (GameObject* o = r.Get()) DestroyTree(*o);
    }
}

void Engine::CompactComponents() {
    if (!componentsDirty_) return;
    components_.erase(
        std::remove_if(components_.begin(), components_.end(), [](const Component* c) { return c->destroyed_; }),
        components_.end());
    for (auto& list : hookLists_) list.clear();
    for (Component* c : components_) AddToHookLists(*c);
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const GameObject* o) { return o->destroyed_; }),
                   objects_.end());
    componentsDirty_ = false;
}

namespace {
const ObjectLabel& LabelOf(const GameObject& o, int kind) { return kind == 0 ? o.name : o.tag; }
}  // namespace

void Engine::Index(GameObject& o, int kind) {
    const std::string& text = LabelOf(o, kind);
    // Most objects keep the default tag and nobody looks for it: FindWithTag walks for that one.
    if (kind == 1 && text == GameObject::kDefaultTag) return;
    // Elements of an unordered_map stay where they are when it rehashes; an iterator would not.
    auto* entry = &*labels_[kind].try_emplace(text).first;
    LabelList& list = entry->second;
    GameObject::IndexLink& link = o.links_[kind];
    link.entry = entry;
    // Objects are filed as they are made, so a new one goes last; a renamed one finds its place.
    GameObject* after = list.tail;
    while (after != nullptr && after->order_ > o.order_) after = after->links_[kind].prev;
    link.prev = after;
    link.next = after ? after->links_[kind].next : list.head;
    (link.prev ? link.prev->links_[kind].next : list.head) = &o;
    (link.next ? link.next->links_[kind].prev : list.tail) = &o;
}

void Engine::Unindex(GameObject& o, int kind) {
    GameObject::IndexLink& link = o.links_[kind];
    auto* entry = static_cast<LabelIndex::value_type*>(link.entry);
    if (entry == nullptr) return;
    LabelList& list = entry->second;
    (link.prev ? link.prev->links_[kind].next : list.head) = link.next;
    (link.next ? link.next->links_[kind].prev : list.tail) = link.prev;
    link = {};
    if (list.head == nullptr) labels_[kind].erase(labels_[kind].find(entry->first));
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (tag != GameObject::kDefaultTag) return FirstLabelled(1, tag, true);
    for (GameObject* o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) return o;
    return nullptr;
}

std::size_t Engine::ObjectCount() const {
    std::size_t n = 0;
    for (const GameObject* o : objects_)
        if (!o->destroyed_) ++n;
    return n;
}

GameObject* Engine::ResolveObject(Handle h) const {
    if (h.index >= objectSlots_.size()) return nullptr;
    const ObjectSlot& s = objectSlots_[h.index];
    return s.generation == h.generation ? s.object.get() : nullptr;
}

Component* Engine::ResolveComponent(Handle h) const {
    if (h.index >= componentSlots_.size()) return nullptr;
    const ComponentSlot& s = componentSlots_[h.index];
    return s.generation == h.generation ? s.component : nullptr;
}

// ---- Contacts ----

void Engine::QueueContact(ObjectRef receiver, Contact contact, bool trigger) {
    contacts_.push_back({receiver, std::move(contact), trigger});
}

void Engine::DeliverContacts() {
    if (contacts_.empty()) return;
    std::vector<PendingContact> due;
    due.swap(contacts_);
    for (const auto& pc : due) {
        GameObject* o = pc.receiver.Get();
        if (o == nullptr || o->destroyed_ || !o->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (!pc.receiver) break;
            Component* c = o->components_[i].get();
            if (c->destroyed_ || !c->awake_ || !c->enabled_ || !o->activeInHierarchy_) continue;
            if (pc.trigger)
                c->OnTriggerEnter(pc.contact);
            else
                c->OnCollisionEnter(pc.contact);
        }
    }
    // The list's room goes back for the next frame's contacts (unless a handler queued more).
    due.clear();
    if (contacts_.empty()) contacts_.swap(due);
}

// ---- The frame ----

// The frame under a hold: the input step drops what the game would have heard, the outside world
// and the services go on (so what covers the app can end and its events reach their handlers),
// and destructions they asked for are swept. Nothing else of the game runs: no Start, contacts,
// updates, routines, delayed calls, GUI passes, end-of-frame waits or scene loads; they all pick
// up again on the first frame after the hold, real-time waits that came due meanwhile included.
void Engine::HeldFrame() {
    Input::Dropped dropped = input_.BeginHeldFrame();
    for (const std::string& name : dropped.clicks) log_.Debug("Input: held; click on \"" + name + "\" dropped");
    for (const Input::PointerRequest& p : dropped.pointers)
        log_.Debug("Input: held; pointer " + std::to_string(p.event.pointerId) + " down on \"" + p.objectName +
                   "\" dropped");
    for (KeyCode key : dropped.keys) log_.Debug(std::string("Input: held; key ") + KeyName(key) + " down dropped");
    for (int finger : dropped.fingers) log_.Debug("Input: held; finger " + std::to_string(finger) + " down dropped");

    background_->Deliver(time_.frameCount, time_.unscaledTime);
    services_.TickAll();

    SweepDestroyed();
    CompactComponents();
    graveyard_.clear();
}

void Engine::DeliverPointers() {
    for (const auto& p : input_.TakePointers()) {
        GameObject* o = Find(p.objectName);
        if (o == nullptr) {
            log_.Warning("Pointer: no active element named \"" + p.objectName + "\"");
            continue;
        }
        ObjectRef ref = o->ref();
        for (std::size_t i = 0; i < o->components_.size() && ref; ++i) {
            Component* c = o->components_[i].get();
            if (!c->isActiveAndEnabled()) continue;
            if (p.down)
                c->OnPointerDown(p.event);
            else
                c->OnPointerUp(p.event);
        }
    }
}

void Engine::RunStarts() {
    const std::size_t count = pendingStart_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Handle h = pendingStart_[i];
        Component* c = ResolveComponent(h);
        if (c == nullptr || c->destroyed_) continue;
        if (!c->enabled_ || !c->owner_->activeInHierarchy_) {
            pendingStart_[kept++] = h;  // starts once it is enabled and shown
            continue;
        }
        c->started_ = true;
        c->RefreshRuns();
        c->Start();
    }
    pendingStart_.erase(pendingStart_.begin() + static_cast<std::ptrdiff_t>(kept),
                        pendingStart_.begin() + static_cast<std::ptrdiff_t>(count));
}

void Engine::Tick(double realSeconds) {
    if (!(realSeconds >= 0)) realSeconds = 0;  // a negative or NaN step would run time backwards
    Engine* previous = g_current;
    g_current = this;
    inFrame_ = true;

    const FrameHold* hold = services_.Hold();
    // 1. Clock. Under a hold the device's clock runs on, the game's stands still.
    const double scale = hold ? 0.0 : time_.timeScale;
    time_.unscaledDeltaTime = static_cast<float>(realSeconds);
    time_.deltaTime = static_cast<float>(realSeconds * scale);
    time_.unscaledTime += realSeconds;
    time_.time += realSeconds * scale;
    ++time_.frameCount;
    log_.SetClock(time_.unscaledTime, time_.frameCount);

    if (hold && !held_) {
        heldBy_ = std::string(hold->source) + ": the game resumes after " + std::string(hold->cover);
        log_.Info(std::string(hold->source) + ": the game stands still under " + std::string(hold->cover));
    } else if (!hold && held_) {
        log_.Info(heldBy_);
    }
    held_ = hold != nullptr;
    if (held_) {
        HeldFrame();
        inFrame_ = false;
        g_current = previous ? previous : this;
        return;
    }

    // 2. Input.
    for (const std::string& name : input_.BeginFrame()) {
        GameObject* o = Find(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (b == nullptr) {
            log_.Warning("Click: no active button named \"" + name + "\"");
            continue;
        }
        log_.Info("Click: \"" + name + "\"");
        b->Press();
    }

    // Most frames have none: no list is made for them.
    if (input_.pointersPending()) DeliverPointers();

    // 3. Start.
    RunStarts();
    // 4. Contacts: new overlaps of this frame, and any queued from outside.
    physics_.FindContacts();
    DeliverContacts();
    // 5. Update.
    RunPass(hookLists_[kUpdateList], [](Component& c) { c.Update(); });
    // 6. Background completions, the services' own deliveries, timed routines and delayed calls.
    background_->Deliver(time_.frameCount, time_.unscaledTime);
    services_.TickAll();
    scheduler_.RunDue();
    // 7. LateUpdate.
    RunPass(hookLists_[kLateUpdateList], [](Component& c) { c.LateUpdate(); });
    // 8. Immediate-mode GUI.
    for (int pass = 0; pass < settings_.guiPassesPerFrame; ++pass) {
        gui_.BeginPass(pass);
        RunPass(hookLists_[kGuiList], [](Component& c) { c.OnGUI(); });
    }
    // 9. End of frame.
    scheduler_.RunEndOfFrame();
    SweepDestroyed();
    ProcessLoads();
    CompactComponents();
    graveyard_.clear();

    inFrame_ = false;
    g_current = previous ? previous : this;
}

}  // namespace engine
