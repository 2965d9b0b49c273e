/*
 * Drives entities through activation, parenting, removal and lookup, and checks which component
 * hooks run and in what order. The recorders write each hook into the journal as it happens, so
 * comparing its lines checks the order as well as the presence of calls. Tests clear the journal
 * after their setup, then change one thing or run frames, and compare what was added. Activation
 * and deactivation hooks run inside the call that causes them, while start, physics and frame
 * hooks, and the freeing of destroyed objects, need an engine frame.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace eyrie::testing {
namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
  protected:
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine{{.echoLog = false}};

    // A detached entity with recorders "<name>A", "<name>B", ... put live at once.
    Entity& spawn(const std::string& name, int recorders = 2, Entity* parent = nullptr, bool active = true) {
        // Built detached because no hook runs until adoption. A recorder without its journal drops
        // its entries, so a live one would lose its create entry before the journal was set.
        auto e = engine.makeDetached(name);
        for (int i = 0; i < recorders; ++i)
            addRecorder(*e, journal, name + static_cast<char>('A' + i));
        // Set before adoption, which then runs the create and activate hooks, or none at all when
        // active is false.
        e->setActive(active);
        return engine.adopt(std::move(e), parent);
    }
};

TEST_F(Lifecycle, ActiveEntityCreatesAndActivatesEachComponentInOrderThenStartsBeforeFirstFrame) {
    spawn("e");
    // Each component is created and activated before the next one is created. Start is absent
    // because it belongs to the first frame.
    EXPECT_EQ(journal.lines, (Lines{"eA.create", "eA.activate", "eB.create", "eB.activate"}));
    journal.lines.clear();
    engine.frame();
    // Every entry contains a dot, so this compares the whole journal. No physics step appears
    // because one default frame, a sixtieth of a second, is shorter than a step of 0.02 s.
    EXPECT_EQ(journal.only("."), (Lines{"eA.start", "eB.start", "eA.frame", "eB.frame"}));
    journal.lines.clear();
    engine.frame();
    EXPECT_EQ(journal.only("start"), Lines{});
}

TEST_F(Lifecycle, InactiveEntityRunsNothingUntilActivatedAndCreatesOnlyOnce) {
    Entity& e = spawn("e", 1, nullptr, false);
    engine.runFrames(2);
    EXPECT_TRUE(journal.lines.empty());
    e.setActive(true);
    EXPECT_EQ(journal.lines, (Lines{"eA.create", "eA.activate"}));
    e.setActive(false);
    e.setActive(true);
    // The journal was not cleared, so the list shows the whole history: the second activation adds
    // no second create.
    EXPECT_EQ(journal.lines, (Lines{"eA.create", "eA.activate", "eA.deactivate", "eA.activate"}));
}

TEST_F(Lifecycle, EntityActivatedInsideAnotherFrameStartsJustBeforeItsOwnFirstFrame) {
    Entity& late = spawn("late", 1, nullptr, false);
    Entity& trigger = spawn("trig", 1);
    auto* rec = trigger.get<Recorder>();
    rec->onFrameDo = [&](Recorder& self) {
        late.setActive(true);
        // Must stay the last statement: the assignment destroys the lambda that is running, and
        // its captures with it.
        self.onFrameDo = nullptr;
    };
    engine.frame();  // trig starts and, in its frame, activates late
    // The nested activation runs create and activate at once, but start and frame wait for the
    // next frame even though this one is still going on.
    EXPECT_EQ(journal.lines, (Lines{"trigA.create", "trigA.activate", "trigA.start", "trigA.frame",
                                    "lateA.create", "lateA.activate"}));
    journal.lines.clear();
    engine.frame();
    // Two default frames add up to about 0.033 s, enough for one physics step, which runs after
    // the start and before the frame hook.
    EXPECT_EQ(journal.only("late"), (Lines{"lateA.start", "lateA.physics", "lateA.frame"}));
}

TEST_F(Lifecycle, ChildrenFollowTheirParentsActivation) {
    Entity& parent = spawn("p", 1);
    Entity& child = spawn("c", 1, &parent);
    Entity& hiddenChild = spawn("h", 1, &parent, false);
    journal.lines.clear();
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // Parent first, then child. The hidden child was not active, so it has nothing to deactivate.
    EXPECT_EQ(journal.lines, (Lines{"pA.deactivate", "cA.deactivate"}));
    journal.lines.clear();
    parent.setActive(true);
    EXPECT_EQ(journal.lines, (Lines{"pA.activate", "cA.activate"}));
    EXPECT_FALSE(hiddenChild.activeInHierarchy());
}

TEST_F(Lifecycle, DeactivationStopsFramesAndPhysicsSteps) {
    Entity& e = spawn("e", 1);
    // Uses up the single start, so the last check below would catch a second one.
    engine.frame();
    e.setActive(false);
    journal.lines.clear();
    engine.runFrames(5);
    EXPECT_TRUE(journal.lines.empty());
    e.setActive(true);
    engine.runFrames(3);
    EXPECT_FALSE(journal.only("frame").empty());
    EXPECT_FALSE(journal.only("physics").empty());
    EXPECT_TRUE(journal.only("start").empty()) << "a component starts once";
}

TEST_F(Lifecycle, DisabledComponentGetsNoFramesButItsEntityStaysActive) {
    Entity& e = spawn("e", 2);
    engine.frame();
    auto recorders = e.getAll<Recorder>();
    journal.lines.clear();
    recorders[0]->setEnabled(false);
    engine.frame();
    EXPECT_EQ(journal.only("frame"), Lines{"eB.frame"});
    // Disabling runs the deactivate hook of that component alone; its sibling eB gets no such
    // call.
    EXPECT_EQ(journal.only("deactivate"), Lines{"eA.deactivate"});
}

TEST_F(Lifecycle, DestroyedEntityLeavesLookupsAtOnceAndIsRemovedAtTheEndOfTheFrame) {
    Entity& killer = spawn("killer", 1);  // frames run in activation order: the killer's comes first
    Entity& victim = spawn("victim", 1);
    engine.frame();
    Ref<Entity> victimRef(&victim);
    Ref<Recorder> compRef(victim.get<Recorder>());
    killer.get<Recorder>()->onFrameDo = [&](Recorder& self) {
        engine.destroy(victim);
        EXPECT_EQ(engine.find("victim"), nullptr);
        // The one recorder left is the killer's own: the victim's component leaves searches
        // together with its entity.
        EXPECT_TRUE(engine.findAll<Recorder>().size() == 1);
        EXPECT_TRUE(victimRef) << "still in memory until the end of the frame";
        self.onFrameDo = nullptr;
    };
    journal.lines.clear();
    engine.frame();
    EXPECT_EQ(journal.only("victimA.frame"), Lines{}) << "no frame once destroyed";
    // The filter ends in "d" to match both deactivate and destroy, which shows their order.
    EXPECT_EQ(journal.only("victimA.d"), (Lines{"victimA.deactivate", "victimA.destroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(victimRef, nullptr);
}

// Objects removed together are freed in one pass, but each reads as gone the moment it is torn
// down: what a later one's onDestroy sees is as if each had been freed on its own.
struct Watcher : Component {
    Ref<Entity> earlier;
    // Has to be set before the entity is destroyed, since onDestroy uses it without a null check.
    std::vector<bool>* seen = nullptr;
    void onDestroy() override { seen->push_back(static_cast<bool>(earlier)); }
};

TEST_F(Lifecycle, ObjectsRemovedInOneFrameReadAsGoneToThoseRemovedAfterThem) {
    // The engine belongs to the fixture and outlives this vector, so the watchers must be gone
    // before the test body ends; the frame below removes them.
    std::vector<bool> seen;
    Ref<Entity> previous;
    std::vector<Ref<Entity>> roots;
    for (int i = 0; i < 50; ++i) {
        Entity& e = engine.createEntity("Root" + std::to_string(i));
        auto& w = e.add<Watcher>();
        w.earlier = previous;
        w.seen = &seen;
        previous = &e;
        roots.push_back(previous);
    }
    // Destroyed in creation order, so the entity each watcher refers to goes before it. Root0 has
    // no earlier one and reads empty anyway.
    for (auto& r : roots)
        engine.destroy(*r);
    engine.frame();
    // Checked first, because a count of zero would also hold if no onDestroy had run.
    ASSERT_EQ(seen.size(), 50u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 0);
    EXPECT_TRUE(engine.roots().empty());
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
    Entity& e = spawn("e", 1);
    Ref<Entity> ref(&e);
    engine.destroy(e, 0.5);
    engine.clock().setTimeScale(0);
    engine.runSeconds(2);
    EXPECT_TRUE(ref);
    engine.clock().setTimeScale(1);
    // Half a second is 30 default frames. The checks at 29 and 31 stay clear of rounding at
    // exactly 30.
    engine.runFrames(29);
    EXPECT_TRUE(ref);
    engine.runFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAComponentAloneKeepsItsEntity) {
    Entity& e = spawn("e", 2);
    Ref<Recorder> first(e.getAll<Recorder>()[0]);
    engine.destroy(*first);
    // The component leaves the entity's lookup at once, but its memory is released in the frame
    // below.
    EXPECT_EQ(e.getAll<Recorder>().size(), 1u);
    engine.frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(e.components().size(), 1u);
}

TEST_F(Lifecycle, FindLooksOnlyAtActiveEntitiesAndPathsReachChildren) {
    Entity& canvas = spawn("Canvas", 0);
    Entity& panel = spawn("Panel", 0, &canvas, false);
    spawn("Button", 0, &panel);
    EXPECT_EQ(engine.find("Canvas"), &canvas);
    EXPECT_EQ(engine.find("Panel"), nullptr);
    EXPECT_EQ(engine.find("Canvas/Panel"), nullptr);
    // Unlike find, findByPath goes through inactive entities, here Panel.
    EXPECT_NE(engine.findByPath("Canvas/Panel/Button"), nullptr);
    EXPECT_EQ(engine.findByPath("Canvas/Panel/Button")->path(), "Canvas/Panel/Button");
    panel.setActive(true);
    EXPECT_EQ(engine.find("Canvas/Panel"), &panel);
    // Children by position count inactive ones too, and there is none past the last.
    Entity& hidden = spawn("Hidden", 0, &canvas, false);
    EXPECT_EQ(canvas.child(0), &panel);
    EXPECT_EQ(canvas.child(1), &hidden);
    EXPECT_EQ(canvas.child(2), nullptr);
}

TEST_F(Lifecycle, DetachedTreeGoesLiveParentFirstWithInactiveBranchesLeftAlone) {
    auto root = engine.makeDetached("root");
    addRecorder(*root, journal, "root");
    auto child = engine.makeDetached("child");
    addRecorder(*child, journal, "child");
    auto off = engine.makeDetached("off");
    addRecorder(*off, journal, "off");
    off->setActive(false);
    // The parent is itself detached, so this builds the tree without running hooks. The reference
    // stays usable because ownership moves, not the entity.
    Entity& childRef = engine.adopt(std::move(child), root.get());
    engine.adopt(std::move(off), &childRef);
    EXPECT_TRUE(journal.lines.empty()) << "nothing runs while detached";
    Entity& live = engine.adopt(std::move(root));
    EXPECT_EQ(journal.lines, (Lines{"root.create", "root.activate", "child.create", "child.activate"}));
    EXPECT_EQ(engine.findByPath("root/child/off")->path(), "root/child/off");
    // An inactive entity still counts as live once its tree has been adopted; being live and being
    // active are separate states.
    EXPECT_TRUE(live.findChild("child/off")->live());
}

TEST_F(Lifecycle, ReactivatingFromInsideItsOwnDeactivationIsRefused) {
    Entity& e = spawn("e", 2);
    struct Stubborn : Component {
        // Runs while setActive(false) is still working through the components, so this call
        // arrives in the middle of the change.
        void onDeactivate() override { entity().setActive(true); }
    };
    e.add<Stubborn>();
    engine.frame();
    e.setActive(false);
    EXPECT_FALSE(e.activeSelf());
    EXPECT_FALSE(e.activeInHierarchy());
    for (auto* r : e.getAll<Recorder>())
        EXPECT_FALSE(r->isActiveAndEnabled());
    EXPECT_TRUE(engine.log().contains("is being activated or deactivated"));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDeactivates) {
    Entity& off = spawn("off", 0, nullptr, false);
    Entity& e = spawn("e", 1);
    journal.lines.clear();
    e.setParent(&off);
    EXPECT_FALSE(e.activeInHierarchy());
    EXPECT_EQ(journal.lines, Lines{"eA.deactivate"});
    // The entity's own active flag was not touched by the move, so leaving the inactive parent
    // makes it active again.
    e.setParent(nullptr);
    EXPECT_TRUE(e.activeInHierarchy());
}

}  // namespace
}  // namespace eyrie::testing
