// The running engine: one per run of the game. It owns the scenes and their entities, the frame loop,
// the clock, the random generator, the log, the input layer, the progress store and the engine
// systems (physics, audio, UI, rendering) that hook into the frame.
//
//   Engine engine;                        // becomes Engine::current()
//   engine.registerScene("Sandbox", build);
//   engine.loadSceneNow("Sandbox");
//   engine.runFrames(60);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/asset_name.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_load.h"
#include "engine/core/snapshot.h"
#include "engine/input.h"
#include "engine/store.h"

namespace eyrie {

// An engine module that takes part in the frame: physics, audio, animation, UI, rendering.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}
    virtual void physicsStep(double /*step*/) {}  // after every component's onPhysicsStep
    virtual void update() {}                      // after routines and delayed calls
    virtual void beginGui() {}                    // just before the components' onGui pass
    virtual void gui() {}                         // after every component's onGui
    virtual void render() {}
    virtual void endFrame() {}
    virtual void sceneChanged() {}  // after a new scene replaced the old one
    virtual void storeChanged() {}  // after setStore attached another progress store
    // The name its state goes by (empty: it shows none), and that state now (see snapshot.h).
    virtual std::string_view stateName() const { return {}; }
    virtual Snapshot state() const { return {}; }
};

// Builds a scene's root entities (detached, not yet live). Returns false with messages when the
// scene cannot be built; the current scene then stays.
using SceneBuilder = std::function<bool(Engine&, std::vector<std::unique_ptr<Entity>>& roots,
                                        std::vector<std::string>& errors)>;
// Builds any scene by name (the content loader); consulted for names without a registered builder.
using SceneSource =
    std::function<bool(std::string_view scene, Engine&, std::vector<std::unique_ptr<Entity>>& roots,
                       std::vector<std::string>& errors)>;

struct EngineSettings {
    double fixedFrameTime = 1.0 / 60.0;  // headless runs advance exactly this much per frame
    std::uint64_t seed = 1;
    int sceneLoadFrames = 4;  // frames an asynchronous load takes to reach 0.9
    int maxPhysicsStepsPerFrame = 10;
    bool echoLog = true;
};

class Engine {
  public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. There is one at a time; creating a second while one runs is an error.
    static Engine& current();
    static Engine* currentOrNull();

    const EngineSettings& settings() const { return settings_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    InputLayer& input() { return input_; }
    ProgressStore& store() { return *store_; }
    // The asset names this run has; engine modules fill it as they load or make their assets.
    AssetCatalog& assets() { return assets_; }
    const AssetCatalog& assets() const { return assets_; }
    void setStore(std::unique_ptr<ProgressStore> store);
    // Hands the store over (to the next run of a restart); the engine keeps an empty in-memory one.
    std::unique_ptr<ProgressStore> takeStore();
    // The screen (or window) size in pixels; headless runs keep the default full-HD size.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(const Vec2& size) { screenSize_ = size; }

    // ---- the frame loop
    void frame();  // one frame of the fixed frame time
    void frame(double realDelta);
    void runFrames(int count);
    void runSeconds(double seconds);  // whole frames of the fixed frame time

    // ---- scenes
    void setBuildList(std::vector<std::string> scenes);
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view scene) const;  // -1 when not in the build
    // Registers a scene built by a function and adds it to the build list if it is not there.
    void registerScene(std::string name, SceneBuilder builder);
    void setSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    // Requests: the new scene replaces the current one at the end of the frame. Unknown scenes log
    // one line, return false (or null) and leave the current scene as it is.
    bool loadScene(std::string_view scene);
    bool loadScene(int buildIndex);
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view scene);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    // Replaces the current scene at once (start-up, tools, tests); false with messages on failure.
    // Called from inside a frame (a component), it becomes an ordinary request for the frame's end.
    bool loadSceneNow(std::string_view scene, std::vector<std::string>* errors = nullptr);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const { return buildIndexOf(activeScene_); }
    // Keeps a root entity (the root of the given one) alive across scene loads.
    void keepAcrossLoads(Entity& entity);

    // ---- entities
    // A new live, active entity in the current scene (a root, or a child of `parent`).
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    // A new entity outside the scenes, for building a scene or a template copy before it goes live.
    std::unique_ptr<Entity> makeDetached(std::string name);
    // Puts a detached tree into the current scene; the lifecycle of its active part runs at once.
    // Under a detached parent the tree just joins that parent (how scenes and templates are built).
    Entity& adopt(std::unique_ptr<Entity> tree, Entity* parent = nullptr, bool keepWorld = false);
    // Gone from lookups at once, removed at the end of the frame (or once `delay` scaled seconds passed).
    void destroy(Entity& entity, double delay = 0);
    void destroy(Component& component);

    // An active entity by name, or by path from a root ("Canvas/Panel").
    Entity* find(std::string_view nameOrPath) const;
    // Any entity by path from a root, active or not.
    Entity* findByPath(std::string_view path) const;
    std::vector<Entity*> roots() const;
    void forEachEntity(const std::function<void(Entity&)>& visit, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const;
    template <class T>
    T* findFirst(bool includeInactive = false) const;
    std::vector<Component*> findByTypeName(std::string_view typeName, bool includeInactive = false) const;

    // ---- systems
    template <class S>
    S& addSystem(std::unique_ptr<S> system);
    template <class S>
    S* system() const;
    // The state of the system whose stateName() is `name` (empty when none shows one by that name),
    // and the names of every system that shows its state, in the order the systems were added.
    Snapshot systemState(std::string_view name) const;
    std::vector<std::string> systemStateNames() const;

    // ---- per-run class-wide values (see RunStatic)
    template <class T>
    T& runSlot(const void* key, const T& initial);

    // ---- quitting
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- used by Component
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(Component& owner, RoutineId id);
    void stopRoutines(Component& owner);
    void invoke(Component& owner, std::function<void()> call, double seconds);
    void cancelInvokes(Component& owner);
    void setComponentEnabled(Component& component, bool enabled);
    void attachComponent(Entity& entity, Component& component);
    void setEntityActive(Entity& entity, bool active);
    void reparent(Entity& entity, Entity* parent, bool keepWorld);
    std::size_t liveRoutineCount() const;

  private:
    enum ListKind { kStartList, kFrameList, kPhysicsList, kGuiList, kListCount };
    struct HookList {
        std::vector<HookEntry> items;
        bool dirty = false;
    };
    struct DelayedCall {
        Ref<Component> owner;
        double due;
        std::uint64_t frame;
        std::function<void()> call;
    };
    struct DelayedDestroy {
        Ref<Entity> entity;
        double due;
    };
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <class T>
    struct Slot : SlotBase {
        explicit Slot(const T& v) : value(v) {}
        T value;
    };

    // lifecycle
    void activateTree(Entity& entity);
    void activateComponent(Component& component);
    void deactivateTree(Entity& entity);
    void deactivateComponent(Component& component);
    void scheduleComponent(Component& component);
    void list(Component& component, ListKind kind);
    void unlist(Component& component);
    void markDestroyed(Entity& entity);
    bool parentActive(const Entity* parent) const;
    // Brings the entity's active-in-hierarchy state in line with its flags and its parent's.
    void applyActivation(Entity& entity);
    bool inTransition(const Entity* entity) const;
    void markLive(Entity& entity);

    // frame phases
    void runPendingStarts();
    void runPhysicsSteps();
    template <FrameHook kHook>
    static void callEach(HookList& hooks);
    void resumeRoutines();
    void runDelayed();
    void endFrame();
    void removeDestroyed();
    void removeEntity(Entity& entity, std::vector<std::vector<std::unique_ptr<Entity>>*>& owners);
    void markTreeGone(Entity& entity);
    void releaseTornDown(std::vector<std::vector<std::unique_ptr<Entity>>*>& owners);
    void tearDown(Entity& entity);
    void removeComponent(Component& component);
    void finishComponent(Component& component);      // onDestroy and its routines' frames freed
    static bool isGone(const Component& component);  // it or its entity was destroyed
    // The entity's owner (parent or the scene's roots) lets go of it; null for a detached top.
    std::unique_ptr<Entity> takeFromOwner(Entity& entity);
    void place(std::unique_ptr<Entity> entity, Entity* parent, bool keepWorld);
    void destroyRoutineFrames(Component& owner);
    void cleanupRoutines();
    void compactLists();
    void advanceSceneLoad();
    void retryUnsavedProgress();

    // scenes
    bool switchScene(const std::string& scene, std::vector<std::string>& errors);
    bool buildScene(const std::string& scene, std::vector<std::unique_ptr<Entity>>& roots,
                    std::vector<std::string>& errors);
    bool sceneExists(std::string_view scene, const char* caller);
    bool acceptLoadRequest(std::string_view scene, const char* caller);
    const std::string* sceneAt(int buildIndex, const char* caller);
    void destroyAllEntities();

    static bool wakeReady(const detail::RoutineState& state, const Clock& clock);

    EngineSettings settings_;
    Clock clock_;
    Random random_;
    Log log_;
    InputLayer input_;
    std::unique_ptr<ProgressStore> store_;
    double nextStoreRetry_ = 0;  // real time of the next try at saving what the store could not commit
    AssetCatalog assets_;
    Vec2 screenSize_{1920, 1080};

    std::vector<std::unique_ptr<Entity>> roots_;
    HookList lists_[kListCount];
    std::vector<Ref<Entity>> pendingEntityDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<std::unique_ptr<detail::RoutineState>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    double physicsAccumulator_ = 0;

    std::vector<std::string> buildList_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    SceneSource sceneSource_;
    std::string activeScene_;
    std::string pendingScene_;  // a plain load requested this frame
    std::shared_ptr<SceneLoad> pendingLoad_;
    bool tearingDownScene_ = false;
    bool inFrame_ = false;                // between the start of a frame and its end-of-frame phase
    std::vector<Entity*> transitioning_;  // entities whose activation change is running right now

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
    std::unordered_map<const void*, std::unique_ptr<SlotBase>> runSlots_;
    bool quitRequested_ = false;
};

template <class T>
std::vector<T*> Engine::findAll(bool includeInactive) const {
    std::vector<T*> out;
    forEachEntity(
        [&](Entity& e) {
            for (const auto& c : e.components()) {
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_)
                    out.push_back(t);
            }
        },
        includeInactive);
    return out;
}

template <class T>
T* Engine::findFirst(bool includeInactive) const {
    auto all = findAll<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class S>
S& Engine::addSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    systemsByType_[typeid(S)] = system.get();
    systems_.push_back(std::move(system));
    return ref;
}

template <class S>
S* Engine::system() const {
    auto it = systemsByType_.find(typeid(S));
    return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
}

template <class T>
T& Engine::runSlot(const void* key, const T& initial) {
    auto& slot = runSlots_[key];
    if (!slot)
        slot = std::make_unique<Slot<T>>(initial);
    return static_cast<Slot<T>*>(slot.get())->value;
}

}  // namespace eyrie
