// How the frame loop reaches per-frame hooks: the hook of the component's own class runs however the
// component was made, and a row of components of one class called together still sees what its
// members change during the pass.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/engine/core/recorder.h"

namespace eyrie::testing {
namespace {

using Lines = std::vector<std::string>;

Journal* g_journal = nullptr;

void note(const std::string& line) {
    if (g_journal)
        g_journal->add(line);
}

class Mid : public Component {
  public:
    void onFrame() override { note("mid.frame"); }
    void onPhysicsStep() override { note("mid.physics"); }
    void onGui() override { note("mid.gui"); }
};

class InheritsMid : public Mid {};

class OverridesMid : public Mid {
  public:
    void onFrame() override { note("override.frame"); }
    void onGui() override { note("override.gui"); }
};

class HookCallsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TypeRegistry::global().add<Mid>("HookCallsMid");
        g_journal = &journal;
    }
    void TearDown() override { g_journal = nullptr; }

    Journal journal;  // outlives the engines, whose teardown may still write to it
};

const EngineSettings quiet{.echoLog = false};

TEST_F(HookCallsTest, TheHookOfTheComponentsOwnClassRunsHoweverItWasMade) {
    const Lines midHooks{"mid.frame", "mid.gui", "mid.physics", "mid.frame", "mid.gui"};
    const Lines overridden{"override.frame", "override.gui", "mid.physics", "override.frame", "override.gui"};
    struct Case {
        const char* how;
        std::function<void(Entity&)> add;
        Lines expected;
    };
    const Case cases[] = {
        {"its own class", [](Entity& e) { e.add<Mid>(); }, midHooks},
        {"inherited hooks", [](Entity& e) { e.add<InheritsMid>(); }, midHooks},
        {"a subclass's overrides", [](Entity& e) { e.add<OverridesMid>(); }, overridden},
        {"by registered name", [](Entity& e) { e.addByName("HookCallsMid"); }, midHooks},
        {"a subclass under its base's registered type",
         [](Entity& e) {
             const ComponentType* mid = TypeRegistry::global().find("HookCallsMid");
             e.addComponent(std::make_unique<OverridesMid>(), mid, mid->hooks);
         },
         overridden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Engine engine(quiet);
        c.add(engine.createEntity(c.how));
        journal.lines.clear();
        engine.runFrames(2);  // the first frame is too short for a physics step, the second has one
        EXPECT_EQ(journal.lines, c.expected);
    }
}

// One class throughout, so the whole frame list is one row called together.
class Member : public Component {
  public:
    int id = 0;
    std::function<void()> act;  // runs once, inside the next onFrame
    void onFrame() override {
        note(std::to_string(id));
        if (act)
            std::exchange(act, {})();
    }
};

TEST_F(HookCallsTest, ARowOfOneClassSeesWhatItsMembersChangeDuringThePass) {
    Engine engine(quiet);
    std::vector<Member*> members;
    for (int i = 0; i < 6; ++i) {
        members.push_back(&engine.createEntity("m" + std::to_string(i)).add<Member>());
        members.back()->id = i;
    }
    engine.frame();
    members[5]->setEnabled(false);
    members[0]->act = [&] {
        members[2]->setEnabled(false);         // later in the row: skipped
        engine.destroy(members[3]->entity());  // later in the row: skipped
        members[5]->setEnabled(true);          // listed during the pass: from the next pass on
        auto& late = engine.createEntity("late").add<Member>();  // starts next frame
        late.id = 9;
    };
    journal.lines.clear();
    engine.frame();
    EXPECT_EQ(journal.lines, (Lines{"0", "1", "4"}));
    journal.lines.clear();
    engine.frame();
    EXPECT_EQ(journal.lines, (Lines{"0", "1", "4", "5", "9"}));
}

}  // namespace
}  // namespace eyrie::testing
