#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Listeners.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/ProgressStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Services.h"
#include "engine/Time.h"

namespace engine {

class Background;
struct Prefab;

struct EngineSettings {
    std::uint64_t seed = 1;
    // Immediate-mode GUI passes per frame (layout and repaint).
    int guiPassesPerFrame = 2;
    // Frames a background load takes to reach 0.9 before the scene is swapped in.
    int backgroundLoadFrames = 30;
    // Background work lands on the frame after it started, waiting for it if need be, so a
    // run replays exactly (see Background). Off, a result lands whenever it is ready.
    bool backgroundLockstep = true;
    // While a request to a server is out, the game's clock runs no faster than the wall's (see
    // Background, paced), so a headless run gives a server real time to answer. Off, a test's
    // clock runs free of the wall to reach a request's time limit at once.
    bool paceOutsideWork = true;
};

// One run of the game: the objects, the scenes, the frame loop and the services. No state
// outlives it; a test makes its own.
//
// Engine::Tick runs one frame, in this order:
//  1. clock (scaled step = real step x time scale)      6. background completions, service
//  2. input edges and clicks                               ticks, timed routines, delayed calls
//                                                       7. LateUpdate
//  3. Start of components that have not started         8. OnGUI passes
//  4. buffered trigger and collision contacts           9. end of frame: end-of-frame waits,
//  5. Update                                               due destructions, queued scene loads
// While a service covers the app (a full-screen ad), frames are held instead: see held().
class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine running the current frame (or, outside a frame, the newest live one): static
    // helpers the game calls without an engine argument reach it here.
    static Engine* Current();
    std::uint64_t serial() const { return serial_; }
    // Where the references this engine issues find it (see Ref).
    const detail::EngineRecord* record() const { return record_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    ProgressStore& store() { return store_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Gui& gui() { return gui_; }
    const Gui& gui() const { return gui_; }
    Application& app() { return app_; }
    const Application& app() const { return app_; }
    Physics& physics() { return physics_; }
    Scheduler& scheduler() { return scheduler_; }
    // Work off the main loop whose results land on it (downloads, fetches, file reads).
    Background& background() { return *background_; }
    // The outside services of this run (ad network, remote configuration, consent, ...).
    Services& services() { return services_; }
    const Services& services() const { return services_; }
    const EngineSettings& settings() const { return settings_; }

    // ---- Scenes ----
    // Appends a scene to the build order.
    void RegisterScene(std::string name, SceneBuilder builder);
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    int SceneIndex(std::string_view name) const;  // -1 when unknown
    std::string SceneNameAt(int buildIndex) const;
    // Replaces the current scene at the end of this frame. Loads queued in one frame happen in
    // order. An unknown scene is an error of the build: logged, nothing loads.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // The same, in the background with a progress figure.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Builds a scene right now, outside the frame loop: how a run opens its first scene.
    void LoadSceneNow(int buildIndex);
    const SceneInfo& ActiveScene() const { return active_; }
    // The scene-loaded notification; handlers run on the main loop after the new scene's objects
    // have woken.
    using SceneLoadedHandler = std::function<void(const SceneInfo&, LoadSceneMode)>;
    int AddSceneLoadedHandler(SceneLoadedHandler handler);
    void RemoveSceneLoadedHandler(int id);
    int sceneLoadCount() const { return sceneLoadCount_; }
    // Called at the end of a frame, that frame finished, just before a scene loaded in the
    // background replaces the current one: a front end draws the frame there, so the loading bar
    // it filled is seen full. Nothing in the game listens; headless nobody does.
    void SetBeforeBackgroundSwap(std::function<void()> hook) { beforeSwap_ = std::move(hook); }

    // ---- Objects ----
    // A new active object in the current scene (under `parent` when given).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A new copy of `prefab` at a world point and rotation (under `parent` when given). Like a
    // scene build, the copy wakes only once the maker has filled its settings. Null, and a log
    // line, for an empty prefab.
    GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Destroys at the end of this frame, or after `delay` seconds of scaled time. The object and
    // its children get OnDisable, then OnDestroy (children first).
    void Destroy(GameObject* object, double delay = 0);
    // Destroys now: the object is gone for every reference before this call returns.
    void DestroyImmediate(GameObject* object);
    // Marks the object's root to survive scene changes.
    void DontDestroyOnLoad(GameObject* object);
    // The first active object with this name, in creation order. By index: the cost does not
    // grow with the number of objects.
    GameObject* Find(std::string_view name) const { return FirstLabelled(0, name, true); }
    // The same, hidden objects included.
    GameObject* FindIncludingInactive(std::string_view name) const { return FirstLabelled(0, name, false); }
    // The first active object with this tag, in creation order; by index too.
    GameObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (c && !c->destroyed_ && c->gameObject().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    std::size_t ObjectCount() const;
    // Calls `visit` with every live object (hidden ones included) in creation order, for a front
    // end or a tool that reads the scene; `visit` must not create or destroy objects.
    template <class F>
    void ForEachObject(F&& visit) const {
        for (const GameObject* o : objects_)
            if (!o->destroyed_) visit(*o);
    }

    // ---- Contacts ----
    // Buffers a contact for delivery at step 4 of the next frame, to `receiver` if it is still
    // alive and active then. The physics step feeds this.
    void QueueContact(ObjectRef receiver, Contact contact, bool trigger);

    // ---- The frame ----
    void Tick(double realSeconds);
    bool inFrame() const { return inFrame_; }
    // True while the frame under way (between frames: the last one) is held: a service covers
    // the app (Service::HoldsFrames: a full-screen ad). A held frame advances the real clock
    // (unscaled time and step) and the frame count; the scaled clock stands still and its step
    // reads 0. Its input step drops what the game would hear (Input::BeginHeldFrame, a debug
    // line each); background completions and the services' ticks run, then due destructions.
    // Nothing else runs: no Start, contacts, Update, timed routines, delayed calls, LateUpdate,
    // OnGUI (the last frame's rectangles stay), end-of-frame waits or scene loads, which all
    // carry on from the first frame after the hold (a real-time wait that came due under it
    // ends there). An info line says when the game stands still and when it resumes. A front
    // end keeps drawing the scene as it stands, with what covers it on top, and pauses its
    // sound.
    bool held() const { return held_; }

    // Look-ups behind the weak references.
    GameObject* ResolveObject(Handle h) const;
    Component* ResolveComponent(Handle h) const;

private:
    friend class GameObject;
    friend class Component;
    friend class ObjectLabel;

    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    // The per-frame hook lists, one per bit of Component::Hook, in that order.
    static constexpr int kUpdateList = 0;
    static constexpr int kLateUpdateList = 1;
    static constexpr int kGuiList = 2;
    static constexpr int kHookKinds = 3;
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t hookIndex[kHookKinds] = {};  // the component's place in each hook list
    };
    struct LoadRequest {
        int buildIndex = -1;
        std::shared_ptr<AsyncOperation> op;
        int framesLeft = 0;
        bool shownFull = false;  // a frame has seen progress 0.9
    };
    struct PendingContact {
        ObjectRef receiver;
        Contact contact;
        bool trigger = false;
    };
    // The objects of one name (or one tag), in creation order, linked through the objects.
    struct LabelList {
        GameObject* head = nullptr;
        GameObject* tail = nullptr;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using LabelIndex = std::unordered_map<std::string, LabelList, TextHash, std::equal_to<>>;

    // Component bookkeeping, called by GameObject.
    void RegisterComponent(Component& c);
    void AddToHookLists(Component& c);
    // Brings the component's hook-list entries in line with Component::runsForEngine.
    void HooksRunChanged(Component& c);
    void WakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void OnActiveChanged(GameObject& object);
    // Files the object under its current name (kind 0) or tag (kind 1), and takes it out again.
    void Index(GameObject& object, int kind);
    void Unindex(GameObject& object, int kind);
    GameObject* FirstLabelled(int kind, std::string_view text, bool activeOnly) const;
    void PropagateActive(GameObject& object, bool parentActive);

    void DestroyTree(GameObject& object);
    void DestroyTrees(const std::vector<GameObject*>& tops);
    void ReleaseObject(GameObject& object);
    void SweepDestroyed();
    void ProcessLoads();
    void BuildScene(int buildIndex);
    void WakeObjectsFrom(std::size_t first);
    void DeliverContacts();
    void RunStarts();
    void CompactComponents();
    void HeldFrame();
    void DeliverPointers();

    EngineSettings settings_;
    std::uint64_t serial_;
    detail::EngineRecord* record_;
    Engine* previousCurrent_ = nullptr;
    Time time_;
    Random random_;
    Log log_;
    ProgressStore store_;
    Input input_;
    Gui gui_;
    Application app_;
    Scheduler scheduler_;
    Physics physics_{*this};
    std::unique_ptr<Background> background_;
    Services services_{*this};

    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    SceneInfo active_;
    int nextSceneHandle_ = 1;
    int sceneLoadCount_ = 0;
    bool building_ = false;
    std::vector<LoadRequest> loads_;
    Listeners<const SceneInfo&, LoadSceneMode> sceneLoaded_;
    std::function<void()> beforeSwap_;

    std::vector<ObjectSlot> objectSlots_;
    std::vector<std::uint32_t> freeObjectSlots_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<std::uint32_t> freeComponentSlots_;
    std::vector<GameObject*> objects_;  // creation order
    std::uint64_t nextObjectOrder_ = 1;
    LabelIndex labels_[2];                // by name, by tag
    std::vector<Component*> components_;  // creation order
    // For each per-frame hook, the components whose class overrides it, in creation order: a
    // frame visits only these (see Component::HooksOf). An entry is null while its component
    // does not run (not started, disabled, on an inactive object, destroyed).
    std::vector<Component*> hookLists_[kHookKinds];
    std::vector<Handle> pendingStart_;
    std::vector<ObjectRef> destroyQueue_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<PendingContact> contacts_;
    bool inFrame_ = false;
    bool componentsDirty_ = false;
    bool held_ = false;
    std::string heldBy_;  // the line that says the hold is over
};

// Inline, so a look-up costs what the hash map's costs and little more; flattened, because the
// compiler otherwise leaves the map's own find out of line, which took half again as long.
[[gnu::flatten]] inline GameObject* Engine::FirstLabelled(int kind, std::string_view text, bool activeOnly) const {
    const LabelIndex& index = labels_[kind];
    const auto it = index.find(text);
    if (it == index.end()) return nullptr;
    for (GameObject* o = it->second.head; o != nullptr; o = o->links_[kind].next)
        if (!o->destroyed_ && (!activeOnly || o->activeInHierarchy_)) return o;
    return nullptr;
}

}  // namespace engine
