/*
 * Runs the game: it owns the entity trees, moves components between the per-frame hook lists and
 * steps each frame from input to rendering. An entity becomes live when it is adopted or its scene
 * is switched in. Activation then creates its components and lists them for their first start,
 * after which they join the lists of the hooks they implement. Hooks may change the world while a
 * list is being walked, so destruction only marks and unlists at first. The freeing, scene
 * switches and list compaction wait for the end of the frame, in that order.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/reflection.h"

namespace eyrie {

namespace {
// The one running Engine, set by the constructor and cleared at the very end of the destructor, so
// hooks that run during teardown can still reach it through current().
Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-9;  // absorbs rounding when frame times add up to a wait
}  // namespace

// Only one Engine may exist at a time. The check comes before g_current is set, so a refused
// second Engine leaves the first one registered. Progress goes to an in-memory store until
// setStore supplies another.
Engine::Engine(EngineSettings settings)
    : settings_(settings), random_(settings.seed), store_(ProgressStore::inMemory()) {
    if (g_current)
        throw std::logic_error("an Engine is already running in this process");
    g_current = this;
    log_.setEcho(settings.echoLog);
}

Engine::~Engine() {
    // Entities go first because their onDeactivate and onDestroy hooks may still use the systems,
    // the store and the per-run values; what they depend on is released after them.
    destroyAllEntities();
    routines_.clear();
    systems_.clear();
    runSlots_.clear();
    g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current)
        throw std::logic_error("no Engine is running");
    return *g_current;
}

Engine* Engine::currentOrNull() {
    return g_current;
}

// Swaps in another progress store and tells each system, which may hold values read from the old
// one. A null store is ignored, so store_ can be used without a check elsewhere.
void Engine::setStore(std::unique_ptr<ProgressStore> store) {
    if (!store)
        return;
    store_ = std::move(store);
    for (auto& s : systems_)
        s->storeChanged();
}

std::unique_ptr<ProgressStore> Engine::takeStore() {
    // Leaves a fresh in-memory store behind, so store_ is still valid after the caller has taken
    // ownership of the old one.
    return std::exchange(store_, ProgressStore::inMemory());
}

// ---------------------------------------------------------------- the frame loop

void Engine::frame() {
    frame(settings_.fixedFrameTime);
}

// Runs one frame. The order is a contract with the components: starts, physics, frame hooks,
// routines, delayed calls, then GUI and rendering, with removal and scene changes last. Moving a
// step changes what a hook can see of the others' work in the same frame.
void Engine::frame(double realDelta) {
    // While this is set, loadSceneNow defers its work to the end of the frame instead of freeing
    // objects whose hooks are still on the call stack.
    inFrame_ = true;
    clock_.beginFrame(realDelta);
    input_.beginFrame(clock_.unscaledDeltaTime());
    for (auto& s : systems_)
        s->beginFrame();
    // Before physics, so that a component activated since the last frame has had onStart before
    // its first onPhysicsStep.
    runPendingStarts();
    runPhysicsSteps();
    runPendingStarts();  // components activated during the physics steps start before their first frame
    callEach<FrameHook::Frame>(lists_[kFrameList]);
    resumeRoutines();
    runDelayed();
    for (auto& s : systems_)
        s->update();
    for (auto& s : systems_)
        s->beginGui();
    callEach<FrameHook::Gui>(lists_[kGuiList]);
    for (auto& s : systems_)
        s->gui();
    for (auto& s : systems_)
        s->render();
    inFrame_ = false;
    endFrame();
}

void Engine::runFrames(int count) {
    for (int i = 0; i < count; ++i)
        frame();
}

void Engine::runSeconds(double seconds) {
    // Rounds to whole frames: with a fixed frame time of 0.02, one second gives 50 frames.
    // Rounding rather than truncating keeps a quotient such as 49.9999 from losing a frame.
    const auto frames = static_cast<int>(std::lround(seconds / settings_.fixedFrameTime));
    runFrames(frames);
}

void Engine::runPendingStarts() {
    HookList& starts = lists_[kStartList];
    // The count is taken once, so components activated by an onStart here stay on the list for the
    // next call, which is the one after physics or the one in the next frame.
    const std::size_t count = starts.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = starts.items[i].component;
        if (!c)
            continue;
        // The entry is taken off before onStart runs. If the hook deactivates or destroys its own
        // component, unlist then finds slot -1 and leaves the start list alone.
        starts.items[i].component = nullptr;
        c->slots_[kStartList] = -1;
        starts.dirty = true;
        c->started_ = true;
        if (c->hooks_ & kHookStart)
            c->onStart();
        // With started_ now set, this puts the component on its frame, physics and GUI lists. A
        // component that switched itself off in onStart is not listed; it gets there when it is
        // activated again, without a second onStart.
        if (c->activated_)
            scheduleComponent(*c);
    }
}

// Turns frame time into fixed steps and carries the rest over. A frame of 0.05 s with a step of
// 0.02 runs two steps and keeps 0.01; the next such frame has 0.06 and runs three.
void Engine::runPhysicsSteps() {
    // Read outside a step, where deltaTime() is the scaled frame time. At time scale 0 nothing is
    // added, so physics stands still.
    physicsAccumulator_ += clock_.deltaTime();
    const double step = Clock::kPhysicsStep;
    int steps = 0;
    // The epsilon lets a sum that rounding left just under 0.02 count as a full step, instead of
    // pushing that step into the next frame.
    while (physicsAccumulator_ + kTimeEpsilon >= step) {
        if (steps == settings_.maxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0;  // far behind: drop the backlog rather than spiral
            break;
        }
        // Makes deltaTime() return the step's length while the hooks and systems run, so the same
        // movement code works in onFrame and onPhysicsStep.
        clock_.setInPhysicsStep(true);
        callEach<FrameHook::Physics>(lists_[kPhysicsList]);
        for (auto& s : systems_)
            s->physicsStep(step);
        clock_.setInPhysicsStep(false);
        physicsAccumulator_ -= step;
        ++steps;
    }
}

// Walks one hook list from front to back. The loop has no increment because each stretch returns
// the index after the last entry it handled.
template <FrameHook kHook>
void Engine::callEach(HookList& hooks) {
    // Components listed during this pass run from the next frame on; unlisted ones read as null.
    // Components of one class in a row are called in one stretch (a lone one is a stretch of one).
    constexpr auto k = static_cast<std::size_t>(kHook);
    // Fixed before the first call, since hooks can append to the list while it is walked. Entries
    // are not removed during the pass either, only nulled, so indexes below the count stay valid.
    const std::size_t count = hooks.items.size();
    for (std::size_t i = 0; i < count;)
        i = hooks.items[i].calls->stretch[k](hooks.items, i, count);
}

// Tells whether a waiting routine may go on in this frame. A wait with an empty predicate or no
// load counts as over, so it cannot block its routine for good.
bool Engine::wakeReady(const detail::RoutineState& state, const Clock& clock) {
    const detail::Wake& w = state.wake;
    if (clock.frameCount() <= w.frame)
        return false;  // never in the frame the wait began
    switch (w.kind) {
        case detail::WakeKind::Now:
        case detail::WakeKind::NextFrame:
            return true;
        case detail::WakeKind::ScaledTime:
            return clock.time() + kTimeEpsilon >= w.until;
        case detail::WakeKind::RealTime:
            return clock.realTime() + kTimeEpsilon >= w.until;
        case detail::WakeKind::Predicate:
            return !w.predicate || w.predicate();
        case detail::WakeKind::Load:
            // A failed load also ends the wait. acceptLoadRequest marks a replaced load as failed,
            // and that is what releases a routine waiting for it.
            return !w.load || w.load->isDone() || w.load->failed();
    }
    return true;
}

void Engine::resumeRoutines() {
    // Routines started by the ones resumed here have already run to their first wait inside
    // startRoutine, so they are left out of this pass.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The pointer stays good even if routines_ grows during the resume, because the vector
        // holds unique_ptrs and the states themselves do not move.
        detail::RoutineState* state = routines_[i].get();
        if (state->finished || state->cancelled)
            continue;
        if (!wakeReady(*state, clock_))
            continue;
        // Clears the finished wait, with its predicate and load, before the routine continues.
        // Stamping the current frame means that whatever it waits for next cannot end before the
        // following frame.
        state->wake = {};
        state->wake.kind = detail::WakeKind::Now;
        state->wake.frame = clock_.frameCount();
        state->leaf.resume();
    }
}

// Runs delayed calls in the order they fall due, then the delayed destroys. The due calls are
// moved out of delayedCalls_ first, because a call may invoke() again and change that vector.
void Engine::runDelayed() {
    const double now = clock_.time() + kTimeEpsilon;
    const std::uint64_t frameNow = clock_.frameCount();
    // Calls scheduled while running these wait for a later frame.
    std::vector<DelayedCall> due;
    for (auto it = delayedCalls_.begin(); it != delayedCalls_.end();) {
        // Both conditions must hold. A call made with 0 seconds is due at once by time, but the
        // frame test holds it back until the next frame.
        if (it->due <= now && it->frame < frameNow) {
            due.push_back(std::move(*it));
            it = delayedCalls_.erase(it);
        } else {
            ++it;
        }
    }
    // The stable sort keeps calls with the same due time in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
    for (auto& call : due) {
        // Checked just before each call, since an earlier call in this batch may have destroyed
        // the owner of a later one.
        if (call.owner && !isGone(*call.owner))
            call.call();
    }
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (it->due <= now) {
            Ref<Entity> target = it->entity;
            // Erasing before destroying keeps the iterator valid. destroy() without a delay only
            // marks and queues, runs no hooks, and so cannot touch this list.
            it = delayedDestroys_.erase(it);
            if (target)
                destroy(*target);
        } else {
            ++it;
        }
    }
}

// Works after the last hook pass of the frame, when no hook list is being walked and entries may
// move. Removal precedes the scene switch, and compaction follows both because each of them leaves
// null entries behind.
void Engine::endFrame() {
    removeDestroyed();
    advanceSceneLoad();
    cleanupRoutines();
    compactLists();
    for (auto& s : systems_)
        s->endFrame();
    retryUnsavedProgress();
}

// Values the store could not commit (another program holds its lock, the disk is full) are tried again
// a couple of times a second; each try fails at once rather than waiting, so no frame stalls on it.
void Engine::retryUnsavedProgress() {
    constexpr double kRetrySeconds = 0.5;
    // Real time is used, so retries go on while the game is paused by a time scale of 0.
    if (!store_->hasUnsaved() || clock_.realTime() < nextStoreRetry_)
        return;
    store_->retryUnsaved();
    nextStoreRetry_ = clock_.realTime() + kRetrySeconds;
}

// ---------------------------------------------------------------- lifecycle

bool Engine::isGone(const Component& c) {
    // A component counts as gone when either it or its entity is marked. markDestroyed flags only
    // the entities of a tree, so the component's own flag would not be enough.
    return c.destroyRequested_ || c.entity_->destroyRequested_;
}

bool Engine::parentActive(const Entity* parent) const {
    // A root has no parent to switch it off, so null counts as active.
    return parent ? parent->activeInHierarchy_ : true;
}

void Engine::attachComponent(Entity& entity, Component& component) {
    // On a detached or inactive entity nothing runs yet; the component gets its onCreate later,
    // when activateTree reaches the entity.
    if (entity.live_ && entity.activeInHierarchy_ && !entity.destroyRequested_)
        activateComponent(component);
}

// Brings a component up as far as its state allows. onCreate runs once, on the first activation of
// its entity, even if the component is disabled; onActivate also needs it to be enabled and runs
// again after each deactivation.
void Engine::activateComponent(Component& c) {
    Entity& e = *c.entity_;
    if (c.destroyRequested_ || !e.activeInHierarchy_)
        return;
    if (!c.created_) {
        // Set before the hook, so that a nested activation from inside onCreate does not create
        // the component twice.
        c.created_ = true;
        c.onCreate();
    }
    // Tested afresh because onCreate may have disabled the component, switched off its entity or
    // destroyed either one.
    if (c.enabled_ && !c.activated_ && e.activeInHierarchy_ && !c.destroyRequested_) {
        c.activated_ = true;
        c.onActivate();
        // onActivate may have deactivated the component again, and it must not be listed then.
        if (c.activated_)
            scheduleComponent(c);
    }
}

void Engine::scheduleComponent(Component& c) {
    // An unstarted component goes on the start list alone; runPendingStarts comes back here once
    // onStart has run. This keeps the other listed hooks from running before onStart.
    if (!c.started_) {
        list(c, kStartList);
        return;
    }
    if (c.hooks_ & kHookFrame)
        list(c, kFrameList);
    if (c.hooks_ & kHookPhysics)
        list(c, kPhysicsList);
    if (c.hooks_ & kHookGui)
        list(c, kGuiList);
}

// Appends the component to one list and remembers its index there. The slot doubles as the guard
// against double listing, so scheduling a component twice is harmless.
void Engine::list(Component& c, ListKind kind) {
    if (c.slots_[kind] >= 0)
        return;
    c.slots_[kind] = static_cast<std::int32_t>(lists_[kind].items.size());
    lists_[kind].items.push_back({&c, c.calls_});
}

// Nulls the entries rather than erasing them, because a pass may be walking the same list.
// compactLists closes the gaps at the end of the frame.
void Engine::unlist(Component& c) {
    for (int kind = 0; kind < kListCount; ++kind) {
        if (c.slots_[kind] < 0)
            continue;
        lists_[kind].items[static_cast<std::size_t>(c.slots_[kind])].component = nullptr;
        lists_[kind].dirty = true;
        c.slots_[kind] = -1;
    }
}

void Engine::deactivateComponent(Component& c) {
    if (!c.activated_)
        return;
    // The flag is cleared and the lists are left before the hook runs, so a nested deactivation
    // from onDeactivate returns early instead of calling it again.
    c.activated_ = false;
    unlist(c);
    c.onDeactivate();
}

// Activates an entity's components before its children, which gives parents their hooks first.
// Children whose own switch is off are left inactive together with everything below them.
void Engine::activateTree(Entity& e) {
    if (e.destroyRequested_)
        return;
    e.activeInHierarchy_ = true;
    // Loops by index and reads the size each time, since a hook may add components or children and
    // make the vector reallocate.
    for (std::size_t i = 0; i < e.components_.size(); ++i) {
        if (!e.activeInHierarchy_)
            return;  // a hook switched it off again
        activateComponent(*e.components_[i]);
    }
    for (std::size_t i = 0; i < e.children_.size(); ++i) {
        if (!e.activeInHierarchy_)
            return;
        Entity& child = *e.children_[i];
        // A child that a hook has already activated, for example one created under this entity
        // during the walk, is not walked a second time.
        if (child.activeSelf_ && !child.activeInHierarchy_)
            activateTree(child);
    }
}

void Engine::deactivateTree(Entity& e) {
    e.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < e.components_.size(); ++i) {
        Component& c = *e.components_[i];
        // Routines end with the entity's deactivation. Disabling a single component goes through
        // deactivateComponent alone, which is why its routines keep running.
        stopRoutines(c);
        deactivateComponent(c);
    }
    for (std::size_t i = 0; i < e.children_.size(); ++i) {
        Entity& child = *e.children_[i];
        if (child.activeInHierarchy_)
            deactivateTree(child);
    }
}

// True when the entity or any of its ancestors is in the middle of a switch. A null entity gives
// false, so reparent can pass a missing parent.
bool Engine::inTransition(const Entity* e) const {
    for (; e; e = e->parent_) {
        if (std::find(transitioning_.begin(), transitioning_.end(), e) != transitioning_.end())
            return true;
    }
    return false;
}

// Brings the hierarchy state in line with the entity's own switch and its parent's state, and does
// nothing when they already agree. Callers change activeSelf_ or the parent first, then call this.
void Engine::applyActivation(Entity& e) {
    const bool shouldBeActive = e.activeSelf_ && parentActive(e.parent_);
    if (shouldBeActive == e.activeInHierarchy_)
        return;
    // A stack, because a hook may start a switch of another tree, such as one it has just created.
    // Each switch pops its own entry when it is done.
    transitioning_.push_back(&e);
    if (shouldBeActive) {
        activateTree(e);
    } else {
        deactivateTree(e);
    }
    transitioning_.pop_back();
}

void Engine::setEntityActive(Entity& e, bool active) {
    if (e.activeSelf_ == active)
        return;
    // The refusal comes before activeSelf_ is written, so an ignored request leaves no trace that
    // a later activation could pick up.
    if (e.live_ && inTransition(&e)) {
        // A hook of this very change asked for another one: finishing both would leave the tree half
        // switched, so the second is refused.
        log_.write("setActive: " + e.path() + " is being activated or deactivated; the change is ignored");
        return;
    }
    // For a detached entity only the switch is recorded; adopt applies it when the tree goes live.
    e.activeSelf_ = active;
    if (!e.live_ || e.destroyRequested_)
        return;
    applyActivation(e);
}

void Engine::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled)
        return;
    // Enabling a component on an inactive entity only stores the flag, as activateComponent
    // returns early; it takes effect when the entity is activated.
    c.enabled_ = enabled;
    if (!c.entity_->live_)
        return;
    if (enabled) {
        activateComponent(c);
    } else {
        deactivateComponent(c);
    }
}

// Moves an entity under another parent, or to the roots when parent is null. The refusals all come
// before anything is changed, so a rejected move leaves the tree as it was.
void Engine::reparent(Entity& e, Entity* parent, bool keepWorld) {
    if (e.parent_ == parent)
        return;
    // Walks up from the new parent. Meeting the entity itself would mean a cycle, in which the two
    // would own each other and be cut off from the roots.
    for (Entity* p = parent; p; p = p->parent_) {
        if (p == &e) {
            log_.write("setParent: " + e.path() + " cannot become a child of its own descendant");
            return;
        }
    }
    if (inTransition(&e) || inTransition(parent)) {
        log_.write("setParent: " + e.path() + " is being activated or deactivated; it stays where it is");
        return;
    }
    if (parent && parent->live_ != e.live_) {
        log_.write("setParent: " + e.path() + " and " + parent->path() +
                   " are not both in the scene; place detached trees with Engine::adopt");
        return;
    }
    std::unique_ptr<Entity> owned = takeFromOwner(e);
    if (!owned) {
        log_.write("setParent: " + e.path() + " is the top of a detached tree; place it with Engine::adopt");
        return;
    }
    place(std::move(owned), parent, keepWorld);
    // The new parent may differ in activity: moving an active entity under an inactive parent
    // deactivates it here, and the reverse activates it.
    applyActivation(e);
}

// Takes the owning pointer out of the parent's children or the roots. It returns null when neither
// holds the entity, as with the top of a detached tree, which its builder owns.
std::unique_ptr<Entity> Engine::takeFromOwner(Entity& e) {
    auto& from = e.parent_ ? e.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &e; });
    if (it == from.end())
        return nullptr;
    std::unique_ptr<Entity> owned = std::move(*it);
    from.erase(it);
    return owned;
}

void Engine::place(std::unique_ptr<Entity> e, Entity* parent, bool keepWorld) {
    // Links the transform before ownership moves, since e is empty after the push. Transform
    // parent, parent_ and the owning list must agree, and this is where they are set together.
    e->transform_.setParent(parent ? &parent->transform_ : nullptr, keepWorld);
    e->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(e));
}

// ---------------------------------------------------------------- entities

Entity& Engine::createEntity(std::string name, Entity* parent) {
    return adopt(makeDetached(std::move(name)), parent);
}

std::unique_ptr<Entity> Engine::makeDetached(std::string name) {
    return std::make_unique<Entity>(*this, std::move(name));
}

// Takes ownership of a detached tree and puts it in place. If it becomes part of the scene, its
// active components get their hooks before this returns, so the caller receives an entity that is
// already running.
Entity& Engine::adopt(std::unique_ptr<Entity> tree, Entity* parent, bool keepWorld) {
    // The reference outlives the move of the pointer below, because the entity itself stays where
    // it is on the heap.
    Entity& e = *tree;
    // Under a detached parent the tree stays detached: that is how scenes and templates are built.
    const bool goesLive = !parent || parent->live_;
    // The whole tree is live before any hook runs, so a hook that adds a component or switches a
    // child within it gets immediate effect.
    if (goesLive)
        markLive(e);
    place(std::move(tree), parent, keepWorld);
    if (goesLive)
        applyActivation(e);
    return e;
}

void Engine::markLive(Entity& e) {
    e.live_ = true;
    for (auto& child : e.children_)
        markLive(*child);
}

// Marks the whole subtree at once, so it drops out of lookups and hook lists right away.
// onDeactivate and onDestroy are not called here; they follow in tearDown.
void Engine::markDestroyed(Entity& e) {
    e.destroyRequested_ = true;
    for (auto& c : e.components_) {
        unlist(*c);
        stopRoutines(*c);
    }
    for (auto& child : e.children_)
        markDestroyed(*child);
}

// Requests removal, now or after a delay in scaled time. Repeated requests are harmless, since a
// marked entity returns early. The memory stays valid until removeDestroyed, so the calling hook
// can finish.
void Engine::destroy(Entity& e, double delay) {
    if (e.destroyRequested_)
        return;
    if (delay > 0) {
        // Holds a Ref rather than a pointer, because the entity may be removed for another reason
        // before the delay is over.
        delayedDestroys_.push_back({Ref<Entity>(&e), clock_.time() + delay});
        return;
    }
    markDestroyed(e);
    pendingEntityDestroys_.emplace_back(&e);
}

void Engine::destroy(Component& c) {
    if (c.destroyRequested_)
        return;
    c.destroyRequested_ = true;
    unlist(c);
    stopRoutines(c);
    pendingComponentDestroys_.emplace_back(&c);
}

// Finds active entities only. A name with a slash is taken as a path from a root; otherwise the
// first match in scene order wins, with a parent before its children.
Entity* Engine::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        Entity* e = findByPath(nameOrPath);
        return e && e->activeInHierarchy_ ? e : nullptr;
    }
    Entity* found = nullptr;
    forEachEntity([&](Entity& e) {
        if (!found && e.name_ == nameOrPath)
            found = &e;
    });
    return found;
}

// For "a/b/c" it looks for a root "a" and asks it for the child "b/c". Several roots may share a
// name, so when one lacks the rest of the path the search goes on. Inactive entities are found
// too.
Entity* Engine::findByPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->destroyRequested_ || root->name_ != rootName)
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        if (Entity* e = root->findChild(path.substr(slash + 1)))
            return e;
    }
    return nullptr;
}

std::vector<Entity*> Engine::roots() const {
    std::vector<Entity*> out;
    for (const auto& r : roots_) {
        if (!r->destroyRequested_)
            out.push_back(r.get());
    }
    return out;
}

void Engine::forEachEntity(const std::function<void(Entity&)>& visit, bool includeInactive) const {
    // Pre-order, roots in scene order; entities added while visiting are not visited.
    std::vector<Entity*> stack;
    // Pushed in reverse so that they pop in scene order: with roots A and B and a child C of A,
    // the visit goes A, C, B.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        // Skipping an entity skips its subtree as well, which is right for both cases, as
        // destruction and inactivity extend to the children.
        if (e->destroyRequested_ || (!includeInactive && !e->activeInHierarchy_))
            continue;
        visit(*e);
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it)
            stack.push_back(it->get());
    }
}

Snapshot Engine::systemState(std::string_view name) const {
    for (const auto& system : systems_) {
        // An empty name matches nothing, so systems without a state name cannot be picked by
        // accident; the caller then gets an empty snapshot.
        if (!name.empty() && system->stateName() == name)
            return system->state();
    }
    return {};
}

std::vector<std::string> Engine::systemStateNames() const {
    std::vector<std::string> names;
    names.reserve(systems_.size());
    for (const auto& system : systems_) {
        if (!system->stateName().empty())
            names.emplace_back(system->stateName());
    }
    return names;
}

std::vector<Component*> Engine::findByTypeName(std::string_view typeName, bool includeInactive) const {
    std::vector<Component*> out;
    forEachEntity(
        [&](Entity& e) {
            for (const auto& c : e.components_) {
                if (!c->destroyRequested_ && c->typeName() == typeName)
                    out.push_back(c.get());
            }
        },
        includeInactive);
    return out;
}

// ---------------------------------------------------------------- removal at the end of the frame

void Engine::removeDestroyed() {
    // Teardown hooks may destroy more; keep going until nothing is pending.
    while (!pendingEntityDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        // The queue is moved out before it is processed, because the hooks called below may add to
        // it; those additions are handled in the next round.
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& ref : components) {
            if (ref)
                removeComponent(*ref);
        }
        auto entities = std::move(pendingEntityDestroys_);
        pendingEntityDestroys_.clear();
        std::vector<std::vector<std::unique_ptr<Entity>>*> owners;
        for (auto& ref : entities) {
            // An entity can be queued twice, for instance when a destroyed child hands over to its
            // parent and the parent was queued as well. The flag keeps it from being torn down
            // again.
            if (ref && !ref->tornDown_)
                removeEntity(*ref, owners);
        }
        releaseTornDown(owners);
    }
}

// Marks the components, the children and finally the entity itself as gone, after their hooks have
// run and before the memory is released.
void Engine::markTreeGone(Entity& e) {
    for (auto& c : e.components_)
        c->markGone();
    for (auto& child : e.children_)
        markTreeGone(*child);
    e.markGone();
}

// One pass over each owner's list however many of its entities went, so that removing many
// objects in one frame (a scene's teardown) stays linear.
void Engine::releaseTornDown(std::vector<std::vector<std::unique_ptr<Entity>>*>& owners) {
    // Sorting brings equal pointers together so that unique can drop them: ten children removed
    // from one parent lead to a single pass over its list.
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (auto* list : owners) {
        // The partition is stable, so the surviving siblings or roots keep their order.
        auto doomed =
            std::stable_partition(list->begin(), list->end(), [](const auto& e) { return !e->tornDown_; });
        std::vector<std::unique_ptr<Entity>> freed(std::make_move_iterator(doomed),
                                                   std::make_move_iterator(list->end()));
        list->erase(doomed, list->end());
        freed.clear();  // the trees are freed once the list no longer holds them
    }
}

void Engine::finishComponent(Component& c) {
    // onDestroy pairs with onCreate, so a component whose entity was never active gets neither.
    if (c.created_)
        c.onDestroy();
    destroyRoutineFrames(c);
}

void Engine::tearDown(Entity& e) {
    // Every component is deactivated before any is told it is destroyed.
    for (std::size_t i = 0; i < e.components_.size(); ++i)
        deactivateComponent(*e.components_[i]);
    for (std::size_t i = 0; i < e.components_.size(); ++i)
        finishComponent(*e.components_[i]);
    e.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < e.children_.size(); ++i)
        tearDown(*e.children_[i]);
}

void Engine::removeEntity(Entity& e, std::vector<std::vector<std::unique_ptr<Entity>>*>& owners) {
    // An entity under a parent that is itself being removed goes with the parent.
    for (Entity* p = e.parent_; p; p = p->parent_) {
        if (p->destroyRequested_) {
            // Queues the parent instead of removing the child alone, so that the subtree goes in
            // one teardown from the top. removeDestroyed takes it up in its next round.
            pendingEntityDestroys_.emplace_back(p);
            return;
        }
    }
    tearDown(e);
    markTreeGone(e);
    e.tornDown_ = true;
    // Only records which list holds the entity; releaseTornDown frees it after the other queued
    // entities have been torn down.
    owners.push_back(e.parent_ ? &e.parent_->children_ : &roots_);
}

void Engine::removeComponent(Component& c) {
    deactivateComponent(c);
    finishComponent(c);
    auto& list = c.entity_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Held in a local so that the component is freed after the list has dropped its entry, not
        // while the list is being changed.
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
    }
}

void Engine::destroyAllEntities() {
    // All roots are marked before any teardown hook runs, including those kept across loads, so a
    // hook sees the whole scene as already going away.
    for (auto& root : roots_)
        markDestroyed(*root);
    for (auto& root : roots_)
        pendingEntityDestroys_.emplace_back(root.get());
    removeDestroyed();
}

// Closes the gaps that unlist and runPendingStarts left, keeping the order. A list of A, null, B
// becomes A, B, and B's slot changes from 2 to 1; without that update a later unlist would null
// the wrong entry.
void Engine::compactLists() {
    for (auto& hooks : lists_) {
        if (!hooks.dirty)
            continue;
        hooks.dirty = false;
        std::size_t out = 0;
        for (std::size_t i = 0; i < hooks.items.size(); ++i) {
            Component* c = hooks.items[i].component;
            if (!c)
                continue;
            hooks.items[out] = hooks.items[i];
            // The list's offset in lists_ is its ListKind, and so also the index into slots_.
            c->slots_[&hooks - lists_] = static_cast<std::int32_t>(out);
            ++out;
        }
        hooks.items.resize(out);
    }
}

// ---------------------------------------------------------------- routines and delayed calls

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
    // Takes over a routine and runs it to its first wait before returning. The result 0 means it
    // was not started.
    if (!routine.valid())
        return 0;
    if (!owner.entity_->activeInHierarchy_ || isGone(owner)) {
        log_.write("startRoutine: " + owner.entity_->path() +
                   " is inactive or destroyed; the routine does not run");
        return 0;
    }
    // Must be set before the routine can run, because stopRoutines and destroyRoutineFrames skip
    // owners without it.
    owner.ownsRoutines_ = true;
    auto state = std::make_unique<detail::RoutineState>();
    state->engine = this;
    state->owner = &owner;
    state->id = nextRoutineId_++;
    state->leaf = routine.handle();
    routine.handle().promise().state = state.get();
    state->top = std::move(routine);
    // Kept because the unique_ptr is moved into routines_, and the first resume may start further
    // routines that make that vector grow.
    detail::RoutineState* raw = state.get();
    routines_.push_back(std::move(state));
    raw->wake.frame = clock_.frameCount();
    raw->leaf.resume();  // runs at once up to its first wait
    return raw->id;
}

void Engine::stopRoutine(Component& owner, RoutineId id) {
    for (auto& s : routines_) {
        // Only flags the routine, which may be the very one that is running and asked to be
        // stopped. Its frame is freed later by cleanupRoutines. Matching the owner too keeps a
        // component from stopping another's routine.
        if (s->owner == &owner && s->id == id)
            s->cancelled = true;
    }
}

void Engine::stopRoutines(Component& owner) {
    if (!owner.ownsRoutines_)
        return;  // most components never start one: deactivating them costs no scan
    for (auto& s : routines_) {
        if (s->owner == &owner)
            s->cancelled = true;
    }
}

void Engine::destroyRoutineFrames(Component& owner) {
    if (!owner.ownsRoutines_)
        return;
    for (auto& s : routines_) {
        if (s->owner != &owner)
            continue;
        s->cancelled = true;
        // The state stays in routines_ until cleanupRoutines, so its pointer to the owner is
        // cleared before the owner is freed.
        s->owner = nullptr;
        s->top = Routine{};  // the component is about to go: free the frame while it still exists
    }
}

void Engine::cleanupRoutines() {
    std::erase_if(routines_, [](const auto& s) { return s->finished || s->cancelled; });
}

std::size_t Engine::liveRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(
        routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished && !s->cancelled; }));
}

void Engine::invoke(Component& owner, std::function<void()> call, double seconds) {
    // A negative delay counts as 0. The frame number is stored so that runDelayed can hold the
    // call back until a later frame.
    delayedCalls_.push_back({Ref<Component>(&owner), clock_.time() + std::max(0.0, seconds),
                             clock_.frameCount(), std::move(call)});
}

void Engine::cancelInvokes(Component& owner) {
    std::erase_if(delayedCalls_, [&](const auto& d) { return d.owner == &owner; });
}

// ---------------------------------------------------------------- scenes

void Engine::setBuildList(std::vector<std::string> scenes) {
    buildList_ = std::move(scenes);
}

// Gives the position of the first match in the build list, or -1 when the scene is not part of the
// build.
int Engine::buildIndexOf(std::string_view scene) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i] == scene)
            return static_cast<int>(i);
    }
    return -1;
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder but keeps its place in the build list, so
    // existing build indexes stay valid.
    if (buildIndexOf(name) < 0)
        buildList_.push_back(name);
    builders_[std::move(name)] = std::move(builder);
}

bool Engine::sceneExists(std::string_view scene, const char* caller) {
    if (buildIndexOf(scene) < 0) {
        log_.write(std::string(caller) + ": \"" + std::string(scene) + "\" is not in the build's scene list");
        return false;
    }
    // A scene source counts as able to build any listed scene; whether it really can shows only
    // when buildScene calls it.
    if (builders_.find(scene) == builders_.end() && !sceneSource_) {
        log_.write(std::string(caller) + ": nothing can build the scene \"" + std::string(scene) + "\"");
        return false;
    }
    return true;
}

bool Engine::acceptLoadRequest(std::string_view scene, const char* caller) {
    // A teardown hook, such as an onDestroy, must not queue another load while switchScene is
    // replacing the scene.
    if (tearingDownScene_) {
        log_.write(std::string(caller) + ": \"" + std::string(scene) +
                   "\" was requested while a scene was being unloaded");
        return false;
    }
    // Checked before the pending request is dropped, so a request for an unknown scene does not
    // cancel a good one.
    if (!sceneExists(scene, caller))
        return false;
    // The latest request wins over any still pending.
    pendingScene_.clear();
    if (pendingLoad_) {
        // The caller may still hold the replaced load, so it is marked as failed rather than just
        // released; waiting routines then go on.
        pendingLoad_->failed_ = true;
        pendingLoad_.reset();
    }
    return true;
}

const std::string* Engine::sceneAt(int buildIndex, const char* caller) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        log_.write(std::string(caller) + ": there is no scene at position " + std::to_string(buildIndex) +
                   " of the build");
        return nullptr;
    }
    return &buildList_[static_cast<std::size_t>(buildIndex)];
}

// Only records the request, and returns whether it was accepted. The switch itself happens in
// advanceSceneLoad at the end of the frame, so the calling component lives through its current
// hook.
bool Engine::loadScene(std::string_view scene) {
    if (!acceptLoadRequest(scene, "loadScene"))
        return false;
    pendingScene_ = std::string(scene);
    return true;
}

bool Engine::loadScene(int buildIndex) {
    const std::string* scene = sceneAt(buildIndex, "loadScene");
    return scene && loadScene(*scene);
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view scene) {
    if (!acceptLoadRequest(scene, "loadSceneAsync"))
        return nullptr;
    pendingLoad_ = std::make_shared<SceneLoad>(std::string(scene));
    // With no loading frames configured, the load starts out at 0.9, where only the permission to
    // activate is still awaited.
    if (settings_.sceneLoadFrames <= 0)
        pendingLoad_->progress_ = 0.9f;
    return pendingLoad_;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(int buildIndex) {
    const std::string* scene = sceneAt(buildIndex, "loadSceneAsync");
    return scene ? loadSceneAsync(*scene) : nullptr;
}

void Engine::advanceSceneLoad() {
    std::vector<std::string> errors;
    if (!pendingScene_.empty()) {
        // Emptied before the switch, because hooks of the new scene may request another load,
        // which must survive this one.
        const std::string scene = std::exchange(pendingScene_, {});
        if (!switchScene(scene, errors)) {
            for (const auto& e : errors)
                log_.write(e);
        }
        return;
    }
    if (!pendingLoad_)
        return;
    SceneLoad& load = *pendingLoad_;
    if (load.progress_ < 0.9f) {
        // Progress is counted in frames: with sceneLoadFrames at 2 it reaches 0.45 and 0.9 at two
        // frame ends, and the switch follows at the third if activation is allowed.
        const float step = 0.9f / static_cast<float>(std::max(1, settings_.sceneLoadFrames));
        load.progress_ = std::min(0.9f, load.progress_ + step);
        return;
    }
    if (!load.allowActivation_)
        return;
    // Moved out first, so that a load requested by the new scene's hooks does not find this one
    // still pending and mark it as failed.
    std::shared_ptr<SceneLoad> finished = std::move(pendingLoad_);
    if (switchScene(finished->scene_, errors)) {
        finished->progress_ = 1.0f;
        finished->done_ = true;
    } else {
        finished->failed_ = true;
        for (const auto& e : errors)
            log_.write(e);
    }
}

bool Engine::buildScene(const std::string& scene, std::vector<std::unique_ptr<Entity>>& roots,
                        std::vector<std::string>& errors) {
    // A builder registered in code takes precedence over the scene source for the same name.
    if (auto it = builders_.find(scene); it != builders_.end())
        return it->second(*this, roots, errors);
    if (sceneSource_)
        return sceneSource_(scene, *this, roots, errors);
    errors.push_back("nothing can build the scene \"" + scene + "\"");
    return false;
}

// Replaces the current scene with a new one in a fixed order: build detached, tear the old one
// down, make the new trees live, run their hooks, then tell the systems. On failure only `errors`
// changes, with a summary line placed before the details.
bool Engine::switchScene(const std::string& scene, std::vector<std::string>& errors) {
    // Build first: a scene that cannot be built leaves the current one untouched.
    std::vector<std::unique_ptr<Entity>> roots;
    if (!buildScene(scene, roots, errors)) {
        errors.insert(errors.begin(), "the scene \"" + scene + "\" could not be loaded" +
                                          (activeScene_.empty() ? "" : "; \"" + activeScene_ + "\" stays"));
        return false;
    }
    tearingDownScene_ = true;
    for (auto& root : roots_) {
        // Roots marked by keepAcrossLoads stay in roots_, ahead of the new scene's roots.
        if (!root->kept_ && !root->destroyRequested_)
            destroy(*root);
    }
    removeDestroyed();
    tearingDownScene_ = false;
    delayedDestroys_.clear();
    activeScene_ = scene;
    // Everything of the new scene exists (and can be found) before any of its hooks run.
    std::vector<Entity*> added;
    for (auto& root : roots) {
        markLive(*root);
        // Plain pointers are collected because ownership passes to roots_, which the hooks below
        // may change by creating or moving roots.
        added.push_back(root.get());
        roots_.push_back(std::move(root));
    }
    for (Entity* root : added) {
        // A hook of an earlier root may have destroyed a later one. Destruction only marks it at
        // this point, so the pointer can still be read.
        if (!root->destroyRequested_)
            applyActivation(*root);
    }
    for (auto& s : systems_)
        s->sceneChanged();
    return true;
}

// Switches at once when called between frames. During a frame it turns into a normal request, and
// the result then only tells whether that request was accepted.
bool Engine::loadSceneNow(std::string_view scene, std::vector<std::string>* errors) {
    if (inFrame_) {
        // Tearing the scene down now would free the very component (or routine) that asked.
        log_.write("loadSceneNow: called during a frame; \"" + std::string(scene) + "\" loads at its end");
        return loadScene(scene);
    }
    std::vector<std::string> local;
    auto& out = errors ? *errors : local;
    if (buildIndexOf(scene) < 0) {
        out.push_back("\"" + std::string(scene) + "\" is not in the build's scene list");
        return false;
    }
    // Finishes removals requested since the last frame before the new scene is built.
    removeDestroyed();
    const bool ok = switchScene(std::string(scene), out);
    if (!ok && !errors) {
        for (const auto& e : local)
            log_.write(e);
    }
    return ok;
}

void Engine::keepAcrossLoads(Entity& entity) {
    Entity& root = entity.root();
    if (&root != &entity)
        log_.write("keepAcrossLoads: " + entity.path() + " is not a root; its root is kept");
    // The mark goes on the root because switchScene looks at roots only; everything under it
    // survives with it.
    root.kept_ = true;
}

}  // namespace eyrie
