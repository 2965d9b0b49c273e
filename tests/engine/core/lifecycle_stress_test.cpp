// Components that, from inside every hook, activate, deactivate, destroy, create, re-parent and
// start routines at random. Under the sanitizers this finds use-after-free in the lifecycle; in
// every build it checks the order rules each component must see, whatever happens around it.
#include <gtest/gtest.h>

#include <map>

#include "engine/core.h"

namespace eyrie::testing {
namespace {

// What one component has seen so far; kept outside the component so it outlives it.
struct Seen {
    // created, started and destroyed are only ever set, while active goes back and forth as the
    // component is switched on and off.
    bool created = false, active = false, started = false, destroyed = false;
    int starts = 0;
    std::string error;
    // Keeps the first fault only, since later ones tend to follow from it. It is stored rather
    // than reported at once, and the test reads it after the engine is gone.
    void fail(const std::string& what) {
        if (error.empty())
            error = what;
    }
};

int g_nextId = 0;  // memory is reused, so components are told apart by a number, not an address

// Each hook first checks its record against the hooks seen before, then updates it, and most then
// call act() to disturb the scene from inside that hook.
class Chaos : public Component {
  public:
    const int id = g_nextId++;
    // This and the two pointers below must be set before any hook runs, because the hooks follow
    // them without a check.
    std::map<int, Seen>* seen = nullptr;
    Random* rng = nullptr;
    int* budget = nullptr;  // bounds how many entities the run may create

    void onCreate() override {
        auto& s = me();
        if (s.created)
            s.fail("created twice");
        // Updated before act(), which may set off further hooks on this same component; they would
        // otherwise be judged against an outdated record. The other hooks keep the same order.
        s.created = true;
        act();
    }
    void onActivate() override {
        auto& s = me();
        if (!s.created || s.active || s.destroyed)
            s.fail("activate out of order");
        s.active = true;
        act();
    }
    void onStart() override {
        auto& s = me();
        if (!s.active || s.destroyed)
            s.fail("start while not active");
        s.started = true;
        // Counted, because being activated again must not start a component a second time; the
        // test allows at most one.
        ++s.starts;
        act();
    }
    void onFrame() override {
        auto& s = me();
        if (!s.active || !s.started || s.destroyed)
            s.fail("frame while not active or not started");
        act();
    }
    void onPhysicsStep() override {
        auto& s = me();
        if (!s.active || !s.started || s.destroyed)
            s.fail("physics step while not active or not started");
    }
    void onDeactivate() override {
        auto& s = me();
        if (!s.active || s.destroyed)
            s.fail("deactivate out of order");
        s.active = false;
        act();
    }
    void onDestroy() override {
        auto& s = me();
        // A component that is still active must get onDeactivate before this, so active has to be
        // false by now.
        if (!s.created || s.destroyed || s.active)
            s.fail("destroy out of order");
        s.destroyed = true;
    }

    Routine wander() {
        // act() may deactivate or destroy the routine's own entity, so each resume is a new chance
        // to catch one that should have stopped.
        for (int i = 0; i < 5; ++i) {
            co_await nextFrame();
            // A disabled component's routines go on; an inactive or destroyed entity's never do.
            if (me().destroyed || !entity().activeInHierarchy() || entity().destroyRequested())
                me().fail("routine resumed for an inactive entity");
            act();
        }
    }

  private:
    // Creates the record on first use, so the size of the map tells how many components have run a
    // hook.
    Seen& me() { return (*seen)[id]; }

    Entity* randomEntity() {
        // Collected afresh on each call, since entities come and go between calls and an older
        // list could hold dangling pointers.
        auto all = std::vector<Entity*>{};
        engine().forEachEntity([&](Entity& e) { all.push_back(&e); }, true);
        if (all.empty())
            return nullptr;
        return all[static_cast<std::size_t>(rng->range(0, static_cast<int>(all.size())))];
    }

    void act() {
        Entity* target = randomEntity();
        if (!target)
            return;
        // With the upper bound left out, as the indexing in randomEntity() needs, the draws are 0
        // to 11. Four of the twelve create an entity, to make up for those that destroy, and 11
        // does nothing.
        switch (rng->range(0, 12)) {
            case 0:
                target->setActive(!target->activeSelf());
                break;
            case 1:
                if (rng->range(0, 3) == 0)
                    engine().destroy(*target);
                break;
            case 2:
            case 8:
            case 9:
            case 10:
                if (*budget > 0) {
                    // Taken off before the entity is made, so that hooks set off by adopt()
                    // already see the smaller budget.
                    --*budget;
                    // Made detached so that the three pointers can be filled in before the engine
                    // adopts it and hooks run.
                    auto e = engine().makeDetached("spawn");
                    auto& c = e->add<Chaos>();
                    c.seen = seen;
                    c.rng = rng;
                    c.budget = budget;
                    e->setActive(rng->range(0, 2) == 0);
                    engine().adopt(std::move(e), rng->range(0, 2) ? target : nullptr);
                }
                break;
            case 3:
                // Drawn separately from target, so the two can be the same entity, which is
                // skipped; they can also be ancestor and descendant.
                if (Entity* other = randomEntity(); other && other != target)
                    target->setParent(other);
                break;
            case 4:
                // act() also runs from onDeactivate, where the component is no longer active.
                if (isActiveAndEnabled())
                    startRoutine(wander());
                break;
            case 5:
                // May be null: case 6 can remove the component and leave its entity behind.
                if (auto* c = target->get<Chaos>())
                    c->setEnabled(!c->enabled());
                break;
            case 6:
                if (auto* c = target->get<Chaos>(); c && rng->range(0, 4) == 0)
                    engine().destroy(*c);
                break;
            case 7:
                if (rng->range(0, 3) == 0)
                    engine().destroy(*target, 0.05);
                break;
            default:
                break;
        }
    }
};

TEST(LifecycleStress, RandomChangesFromInsideHooksKeepEveryComponentsOrder) {
    // Each seed gives its own sequence of changes and is named in the failure message, so a
    // failing run can be repeated.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // Declared outside the block below because the engine's teardown still calls hooks that
        // write here.
        std::map<int, Seen> seen;
        int budget = 600;
        {
            Engine engine({.fixedFrameTime = 0.02, .seed = seed, .echoLog = false});
            engine.registerScene("Chaos", [&](Engine& e, std::vector<std::unique_ptr<Entity>>& roots, auto&) {
                for (int i = 0; i < 8; ++i) {
                    auto root = e.makeDetached("root");
                    auto& c = root->add<Chaos>();
                    c.seen = &seen;
                    c.rng = &e.random();
                    c.budget = &budget;
                    roots.push_back(std::move(root));
                }
                return true;
            });
            ASSERT_TRUE(engine.loadSceneNow("Chaos"));
            for (int frame = 0; frame < 200; ++frame) {
                // True at frames 69 and 139, so a run loads the scene three times in all, while
                // the budget of 600 is never refilled.
                if (frame % 70 == 69)
                    engine.loadScene("Chaos");  // scene switches in the middle of it all
                engine.frame();
            }
        }
        // The three loads bring only 24 root components, so passing 100 takes plenty of spawning
        // from inside hooks.
        EXPECT_GT(seen.size(), 100u) << "the run should stay busy";
        for (const auto& [component, s] : seen) {
            ASSERT_EQ(s.error, "") << "seed " << seed;
            EXPECT_LE(s.starts, 1) << "seed " << seed;
            if (s.created) {
                EXPECT_TRUE(s.destroyed) << "every created component is destroyed by the end";
            }
        }
    }
}

}  // namespace
}  // namespace eyrie::testing
