// The scenario runner against tiny scenes built here: a Probe component with fields of every kind,
// callable methods and a record of the input it saw each frame; and a Menu whose expressions walk
// records, lists and references into other objects and components.
#include "app/scenario/runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/scenario/expressions.h"
#include "engine/gui.h"
#include "engine/ui.h"
#include "tests/app/scenario_failure_check.h"
#include "tests/support/case_names.h"

namespace eyrie::app {
namespace {

using test_names::PrintTo;

// A script reads fields between frames, when a press that lasted one frame is already over.
// onFrame therefore keeps counts and frame numbers that can still be read later.
struct Probe : Component {
    std::int32_t count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "hello";
    Vec3 offset{1, 2, 3};
    Color tint{0.5f, 0.25f, 1, 1};
    // Stays at -1 until onCreate runs, so a component that has not started can be told from one
    // that has.
    std::int32_t coinsAtCreate = -1;  // what the store held when the scene started
    // Input as seen from onFrame.
    std::int32_t tapFrames = 0;  // frames that saw Sprint go down and up together
    std::int32_t sprintHeldFrames = 0;
    std::int32_t escapeHeldFrames = 0;
    // -1 means that the key was not seen. Otherwise this is the clock's count as read inside
    // onFrame, which already includes the frame being run.
    std::int32_t escapeDownFrame = -1;
    std::int32_t escapeUpFrame = -1;
    std::int32_t pointerDowns = 0;
    float horizontal = 0;

    // Takes the value once. A later `store int coins 9` changes the store but not this field,
    // which is how the tests prove what was in place when the scene started.
    void onCreate() override { coinsAtCreate = engine().store().getInt("coins"); }
    // Samples the input once per frame. The button, key and pointer counters add up over the run,
    // while the frame numbers and the axis keep their latest value.
    void onFrame() override {
        const InputLayer& input = engine().input();
        // Cast because the reflected fields that hold it are 32-bit integers. With a key sent
        // after two frames, the value here is 3.
        const auto frame = static_cast<std::int32_t>(engine().clock().frameCount());
        // Both edges in one frame is what sets a tap apart. A press released some frames later
        // shows them in different frames and does not count here.
        if (input.getButtonDown("Sprint") && input.getButtonUp("Sprint"))
            ++tapFrames;
        if (input.getButton("Sprint"))
            ++sprintHeldFrames;
        if (input.getKey("Escape"))
            ++escapeHeldFrames;
        if (input.getKeyDown("Escape"))
            escapeDownFrame = frame;
        if (input.getKeyUp("Escape"))
            escapeUpFrame = frame;
        // Counts each press and not each frame held, so holding the pointer over two frames adds
        // one.
        if (input.getPointerDown(0))
            ++pointerDowns;
        horizontal = input.getAxis("Horizontal");
        // Writes one line at a known moment, so that tests can wait for it with `until log
        // contains` and expect to stop on frame 5 exactly.
        if (frame == 5)
            engine().log().write("Probe saw frame 5");
    }

    // Registered as a method without parameters, for the case where a script wrongly passes one.
    void Reset() { count = 0; }
    // Adds instead of assigning, so a call repeated in a loop or made twice by mistake shows in
    // the total.
    void Add(std::int32_t amount) { count += amount; }
    void Scale(float factor) { speed *= factor; }
    void Rename(std::string name) { label = std::move(name); }
    // Three parameters of three kinds, so a message can name which argument was wrong. Their order
    // appears in the expected text "a number and an integer and a bool".
    void Place(float newSpeed, std::int32_t newCount, bool newFlag) {
        speed = newSpeed;
        count = newCount;
        flag = newFlag;
    }
    // A routine of two arguments: adds `amount` after `seconds` of scaled time.
    Routine AddLater(float seconds, std::int32_t amount) {
        // Both parameters are taken by value, so they live in the coroutine and are still there
        // when it resumes after the wait.
        co_await wait(seconds);
        count += amount;
    }

    // The names are the ones scripts write after `Probe.`. The order matters too: a failed call
    // lists the methods as they are registered here.
    static void reflect(Reflector<Probe>& r) {
        // Gives scripts the value without a way to write it: reading gives 42, and `set
        // Probe.secret 1` fails as read-only. The private member can be named here because reflect
        // belongs to the class.
        r.readOnly("secret", &Probe::secret);
        r.field("count", &Probe::count);
        r.field("speed", &Probe::speed);
        r.field("flag", &Probe::flag);
        r.field("label", &Probe::label);
        r.field("offset", &Probe::offset);
        r.field("tint", &Probe::tint);
        r.field("coinsAtCreate", &Probe::coinsAtCreate);
        r.field("tapFrames", &Probe::tapFrames);
        r.field("sprintHeldFrames", &Probe::sprintHeldFrames);
        r.field("escapeHeldFrames", &Probe::escapeHeldFrames);
        r.field("escapeDownFrame", &Probe::escapeDownFrame);
        r.field("escapeUpFrame", &Probe::escapeUpFrame);
        r.field("pointerDowns", &Probe::pointerDowns);
        r.field("horizontal", &Probe::horizontal);
        // The first of six methods that a failed call lists as "Reset, Add, Scale, Rename, Place,
        // AddLater".
        r.method("Reset", &Probe::Reset);
        r.method("Add", &Probe::Add);
        r.method("Scale", &Probe::Scale);
        r.method("Rename", &Probe::Rename);
        r.method("Place", &Probe::Place);
        r.method("AddLater", &Probe::AddLater);
    }

  private:
    std::int32_t secret = 42;  // opted in as readable only
};

// Sits on an inactive object, and twice on two others.
struct Marker : Component {
    std::int32_t id = 0;
    static void reflect(Reflector<Marker>& r) { r.field("id", &Marker::id); }
};
// The start scene holds two of these, so a bare `Twin.id` is ambiguous and must fail, listing both
// places. Scripts pick one with Twin@Left or Twin@Right.
struct Twin : Component {
    std::int32_t id = 0;
    // Changes one instance by one, which lets a test show that a call reached the Twin it named
    // and left the other alone.
    void Bump() { ++id; }
    static void reflect(Reflector<Twin>& r) {
        r.field("id", &Twin::id);
        r.method("Bump", &Twin::Bump);
    }
};

// A list element with a vector and a list of its own.
struct Level {
    std::string label;
    Vec2 start;
    std::vector<float> times;
    static void reflect(Reflector<Level>& r) {
        // Gives the record the name that messages use for it, as in "a field colour on
        // Menu.levels[0] (a Level)" and "a list of Level".
        r.named("Level");
        r.field("label", &Level::label);
        r.field("start", &Level::start);
        r.field("times", &Level::times);
    }
};

struct Mover : Component {
    // The default that scripts read through both Menu.mover.speed and Menu.player.Mover.speed, two
    // paths to the same component.
    float speed = 2;
    static void reflect(Reflector<Mover>& r) { r.field("speed", &Mover::speed); }
};

// What expressions walk: a list of records, references to an object and to a component (set and
// empty), a 2D vector, a rotation, an event and a read-only property.
struct Menu : Component {
    // The two levels differ on purpose. The first has three times, so an index such as times[2]
    // works; the second has none, so its count is 0 and times[0] must fail.
    std::vector<Level> levels{{"Meadow", {1, 2}, {0.5f, 1, 1.5f}}, {"Cliffs", {3, 4}, {}}};
    Ref<Entity> player;
    // Left empty by buildMenus. It reads as the text "null", while going on to a member such as
    // .position fails.
    Ref<Entity> panel;
    Ref<Mover> mover;
    // The empty counterpart of mover: a script that goes through it is told that a Mover was
    // needed and that the reference is empty.
    Ref<Mover> spare;
    Vec2 anchor{1, 2};
    // Stored as a quaternion but read and written by scripts as Euler angles, so this one shows as
    // (0, 90, 0).
    Quat tilt = quatFromEuler({0, 90, 0});
    Event clicked;
    std::string opened;

    // Only records the name and loads nothing, so a test can see what the script's text was
    // converted to.
    void Open(const SceneName& scene) { opened = scene.name; }

    static void reflect(Reflector<Menu>& r) {
        r.field("levels", &Menu::levels);
        r.field("player", &Menu::player);
        r.field("panel", &Menu::panel);
        r.field("mover", &Menu::mover);
        r.field("spare", &Menu::spare);
        r.field("anchor", &Menu::anchor);
        r.field("tilt", &Menu::tilt);
        r.field("clicked", &Menu::clicked);
        r.field("opened", &Menu::opened);
        // Computed from the list on each read, which gives 2 here. The null in place of a setter
        // is what makes `set Menu.unlocked` fail as read-only.
        r.property<std::int32_t>(
            "unlocked", [](const Menu& m) { return static_cast<std::int32_t>(m.levels.size()); }, nullptr);
        r.method("Open", &Menu::Open);
    }
};

// Counts what the scenario pressed: UI buttons bound to Hit, and an immediate-mode button.
struct Counter : Component {
    std::int32_t hits = 0;
    std::int32_t presses = 0;
    Ref<Entity> title;
    // The UI buttons name this method by text in their bound calls, so it has to be registered
    // below under the same name.
    void Hit() { ++hits; }
    // An immediate-mode button exists only while this runs, and its call returns true in the pass
    // where it is pressed. The caption is what the script's `gui "Show Banner"` looks for.
    void onGui() override {
        if (gui::button({10, 10, 200, 50}, "Show Banner"))
            ++presses;
    }
    static void reflect(Reflector<Counter>& r) {
        r.field("hits", &Counter::hits);
        r.field("presses", &Counter::presses);
        r.field("title", &Counter::title);
        r.method("Hit", &Counter::Hit);
    }
};

// Every test gets a new engine with the same five scenes registered. Nothing is loaded until a
// script or a test asks for it.
class ScenarioTest : public testing::Test {
  protected:
    ScenarioTest() : engine_({.echoLog = false}) {
        // The registry is global and outlives the fixture, so each test adds the same types again.
        // The strings are the type names that scripts use.
        TypeRegistry::global().add<Probe>("Probe");
        TypeRegistry::global().add<Marker>("Marker");
        TypeRegistry::global().add<Twin>("Twin");
        TypeRegistry::global().add<Mover>("Mover");
        TypeRegistry::global().add<Menu>("Menu");
        TypeRegistry::global().add<Counter>("Counter");
        registerUiTypes();
        installUi(engine_);
        // UI and immediate-mode GUI are the only modules installed. The failure tables count on
        // that: `ads deliver` must report a run without ad networks, and `screenshot` a run
        // without a renderer.
        installGui(engine_);
        // The order of registration decides scene.index. One test expects 0 for Start and 1 for
        // Other, so new scenes belong after these.
        engine_.registerScene("Start", buildScene);
        engine_.registerScene("Other", [](Engine&, auto&, auto&) { return true; });
        // Fails the way a scene with a bad file would, with a message and false. The runner has to
        // pass that message on in its failure.
        engine_.registerScene("Broken", [](Engine&, auto&, std::vector<std::string>& errors) {
            errors.push_back("Broken.json:3:7: a missing template");
            return false;
        });
        engine_.registerScene("Menus", buildMenus);
        engine_.registerScene("Buttons", buildButtons);
    }

    // Roots only: probe, an inactive object with a Marker, and two objects with a Twin each.
    static bool buildScene(Engine& engine, std::vector<std::unique_ptr<Entity>>& roots,
                           std::vector<std::string>&) {
        // The roots are pushed in the order Probe, Hidden, Left, Right, and a failure case for a
        // misspelt path expects them listed in that order.
        auto probe = engine.makeDetached("Probe");
        probe->add<Probe>();
        // A place away from the origin, so that reading Probe.position cannot pass on a default
        // value.
        probe->transform().setPosition({4, 5, 6});
        roots.push_back(std::move(probe));
        auto hidden = engine.makeDetached("Hidden");
        hidden->add<Marker>().id = 7;
        // Scripts must still find the Marker here: they read its id of 7 and then switch its
        // object on.
        hidden->setActive(false);
        roots.push_back(std::move(hidden));
        // The first letter chooses the id, 1 for Left and 2 for Right, so a read shows which of
        // the two was reached.
        for (const char* name : {"Left", "Right"}) {
            auto twin = engine.makeDetached(name);
            twin->add<Twin>().id = name[0] == 'L' ? 1 : 2;
            roots.push_back(std::move(twin));
        }
        return true;
    }

    // World/Player (a Mover, tagged Hero, at (7, 0, 0)) and UI with the Menu that refers to it.
    static bool buildMenus(Engine& engine, std::vector<std::unique_ptr<Entity>>& roots,
                           std::vector<std::string>&) {
        // Player is made on its own and later placed under World, so it is reached by the path
        // World/Player and is not a root.
        auto world = engine.makeDetached("World");
        auto player = engine.makeDetached("Player");
        player->setTag("Hero");
        player->transform().setPosition({7, 0, 0});
        // The reference stays valid through the moves below: ownership of the player passes on by
        // unique_ptr, and the objects themselves stay where they are.
        Mover& mover = player->add<Mover>();
        auto ui = engine.makeDetached("UI");
        Menu& menu = ui->add<Menu>();
        // Has to be set before adopt takes the player, because the local pointer is empty after
        // that move. panel and spare are left unset for the tests of empty references.
        menu.player = player.get();
        menu.mover = &mover;
        // Gives the event one entry, so that it reads as "1 call". No script here fires the event,
        // so the method named in it is not called.
        menu.clicked.calls.push_back(BoundCall{menu.player, "World/Player", "Mover", "", "Stop", {}});
        engine.adopt(std::move(player), world.get());
        roots.push_back(std::move(world));
        roots.push_back(std::move(ui));
        return true;
    }

    // Canvas/Play (bound to Counter.Hit), Canvas/Locked (not interactable), Canvas/Title (a label)
    // and the Counter, which also draws an immediate-mode button.
    static bool buildButtons(Engine& engine, std::vector<std::unique_ptr<Entity>>& roots,
                             std::vector<std::string>&) {
        // Made before the buttons, since each of them is bound to this object. It joins the roots
        // only at the end, and the pointer taken in between stays good because the object does not
        // move.
        auto counter = engine.makeDetached("Counter");
        counter->add<Counter>();
        auto canvas = engine.makeDetached("Canvas");
        canvas->add<Canvas>();
        // Both buttons are bound to Hit in the same way and differ only in being interactable.
        // Play can be clicked, whereas a click on Locked must fail the line.
        for (const char* name : {"Play", "Locked"}) {
            auto child = engine.makeDetached(name);
            child->add<UiRect>();
            auto& button = child->add<eyrie::Button>();
            button.interactable = name[0] == 'P';
            button.onClick.calls.push_back(BoundCall{counter.get(), "Counter", "Counter", "", "Hit", {}});
            engine.adopt(std::move(child), canvas.get());
        }
        auto title = engine.makeDetached("Title");
        // A child with a Label and no Button, for the click that must fail with "the object has no
        // Button".
        title->add<Label>().text = "Eyrie";
        // Taken before the next line moves the title away, after which the local pointer would be
        // empty.
        counter->get<Counter>()->title = title.get();
        engine.adopt(std::move(title), canvas.get());
        roots.push_back(std::move(counter));
        roots.push_back(std::move(canvas));
        return true;
    }

    // `start` names the scene the run begins in. Tests that have loaded or changed a scene
    // themselves pass an empty text, and the script then works on what is already there.
    std::optional<ScenarioFailure> run(std::string_view script, std::string start = "Start") {
        settings_.startScene = std::move(start);
        // Set on each call but not cleared, so several runs in one test add to the same output.
        settings_.out = &out_;
        return runScenario(engine_, script, settings_);
    }

    // For checks from the C++ side after a run. It dereferences what it finds, so a scene with a
    // Probe must be loaded.
    Probe& probe() { return *engine_.findFirst<Probe>(true); }

    // Stays the same engine for the whole test. A second run in the same test therefore goes on
    // with its store and its clock.
    Engine engine_;
    ScenarioSettings settings_;
    std::ostringstream out_;
};

// Starts the script in the Start scene. A test that needs another one begins its script with a
// `scene` line or calls run itself. The description is asked for only when there is a failure,
// since the optional is empty otherwise.
#define EXPECT_HOLDS(script)                                           \
    do {                                                               \
        const auto failure = run(script);                              \
        EXPECT_FALSE(failure) << (failure ? failure->describe() : ""); \
    } while (false)

// ---------------------------------------------------------------- time

TEST_F(ScenarioTest, FramesAndSecondsAdvanceTheFixedFrameTime) {
    // The numbers follow from 1/60 s a frame: 3 + 30 + 2 = 35 frames, or 0.583333 s. At half
    // scale, 6 more frames add 0.1 s of real time but 0.05 s of game time, giving 0.633333. Real
    // time is then 41 / 60, about 0.683, which is why the check is for more than 0.68. `frames 0`
    // is allowed and changes nothing.
    EXPECT_HOLDS(
        "frames 3\n"
        "expect time.frame == 3\n"
        "seconds 0.5            # 30 frames at 1/60 s\n"
        "expect time.frame == 33\n"
        "seconds 0.025          # 1.5 frames round to 2\n"
        "expect time.frame == 35\n"
        "expect time.game == 0.583333\n"
        "set time.scale 0.5\n"
        "expect time.scale == 0.5\n"
        "frames 6\n"
        "expect time.game == 0.633333\n"
        "expect time.real > 0.68\n"
        "frames 0\n"
        "expect time.frame == 41\n");
}

TEST_F(ScenarioTest, APrivateValueAComponentOptsInIsReadable) {
    EXPECT_HOLDS("expect Probe.secret == 42\n");
}

TEST_F(ScenarioTest, NumbersAtTheEdgesOfTheirRangesHold) {
    // The ends of the ranges are part of the ranges: 3.4e38 is accepted, and so are time scales of
    // 0 and 100. The failure tables hold the values just past them. Adding 1 to the largest 32-bit
    // integer turns the result into a number, 2147483648, instead of wrapping to a negative one.
    EXPECT_HOLDS(
        "let big 3.4e38\n"
        "expect $big - 3.4e38 == 0\n"
        "let small -3.4e38 / 2\n"
        "expect $small < 0\n"
        "set time.scale 100\n"
        "expect time.scale == 100\n"
        "set time.scale 0\n"
        "expect time.scale == 0\n"
        "let whole 2147483647 + 1      # past the whole numbers: a number\n"
        "expect $whole == 2147483648\n");
}

TEST_F(ScenarioTest, UntilStepsFramesUntilItHolds) {
    // The check is tried before any frame is run. That is why `within 0` can succeed when it
    // already holds, and why the clock still shows 20 afterwards.
    EXPECT_HOLDS(
        "until time.frame >= 20 within 1\n"
        "expect time.frame == 20\n"
        "until time.frame >= 5 within 0    # already holds: no frame\n"
        "expect time.frame == 20\n");
}

TEST_F(ScenarioTest, UntilWaitsOnAnyCheckIncludingTheLog) {
    // `until` takes the same checks as `expect`. The first wait stops on frame 5, the frame in
    // which Probe writes its line. The others hold at once, so with a limit of 0 they leave the
    // clock alone.
    EXPECT_HOLDS(
        "until log contains \"Probe saw frame 5\" within 1\n"
        "expect time.frame == 5\n"
        "until log count \"Probe saw frame\" == 1 within 0\n"
        "until log lacks \"never written\" within 0\n"
        "expect time.frame == 5\n");
}

// ---------------------------------------------------------------- repeat and kept values in paths

TEST_F(ScenarioTest, RepeatRunsItsLinesWithTheIndexAndNests) {
    // The total is 0 + 1 + 2 from the outer index plus 3 times 2 times 10 from the inner loop, so
    // 63. Both loops use the name i: the inner one hides the outer one, and the outer one hides
    // the 9 kept before it, each coming back when its loop ends. With `repeat 0` the body is
    // skipped, so Reset does not clear the count.
    EXPECT_HOLDS(
        "let i 9\n"
        "repeat 3\n"
        "  call Probe.Add $i            # 0, 1, 2\n"
        "  repeat 2\n"
        "    call Probe.Add 10\n"
        "  end\n"
        "  expect $i >= 0               # the outer index again after the inner loop\n"
        "end\n"
        "expect Probe.count == 63\n"
        "expect $i == 9                 # a kept i is back after the loop\n"
        "repeat 0\n"
        "  call Probe.Reset\n"
        "end\n"
        "expect Probe.count == 63\n");
}

TEST_F(ScenarioTest, KeptValuesNameListIndexesAndObjectPaths) {
    // The start x of the two levels is 1 and 3, which is 1 + 2 * $i for the indexes 0 and 1. $last
    // becomes 2 - 1 = 1, the same item that levels.last names. The run starts in Menus, so it is
    // called directly.
    const auto menus =
        run("repeat 2\n"
            "  expect Menu.levels[$i].start.x == 1 + 2 * $i\n"
            "end\n"
            "let last Menu.levels.count - 1\n"
            "expect Menu.levels[$last].label == \"Cliffs\"\n"
            "expect Menu.levels[$last].times.count == 0\n"
            "expect Menu.levels.last.label == \"Cliffs\"\n"
            "expect Menu.levels[0].times.last == 1.5\n",
            "Menus");
    EXPECT_FALSE(menus) << menus->describe();
    // A kept text can stand for an object's name, bare or inside quotes. A second `let` of the
    // same name replaces the value, so the call goes to Right, whose id rises from 2 to 3.
    EXPECT_HOLDS(
        "let side \"Left\"\n"
        "expect Twin@$side.id == 1\n"
        "let side \"Right\"\n"
        "call Twin@\"$side\".Bump\n"
        "expect Twin@Right.id == 3\n");
    // Checks the limits of the notation. Since ${name}ay stays as written, the failure shows that
    // very text as the missing child instead of Play.
    const auto buttons =
        run("frames 1\n"
            "let name \"Pl\"\n"
            "click Canvas/${name}ay\n",
            "Buttons");
    ASSERT_TRUE(buttons);  // ${ is not a name: the path is taken as written
    EXPECT_EQ(buttons->found, "no \"${name}ay\" under Canvas; its children: Play, Locked, Title");
    // The same kind of path with the plain form of the name. One hit proves that $button became
    // Play and that the click reached its bound call.
    const auto clicked =
        run("frames 1\n"
            "let button \"Play\"\n"
            "click Canvas/$button\n"
            "expect Counter.hits == 1\n",
            "Buttons");
    EXPECT_FALSE(clicked) << clicked->describe();
}

TEST_F(ScenarioTest, UntilFailsAfterItsTimeNamingWhatItLastFound) {
    // Nothing changes Probe.count, so the wait is bound to run out.
    const auto failure =
        run("frames 1\n"
            "until Probe.count == 3 within 0.5\n");
    // The lines below read through the optional, so the test has to stop here if the run
    // succeeded.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 2);
    EXPECT_EQ(failure->text, "until Probe.count == 3 within 0.5");
    // The time limit becomes part of what was expected, whereas `found` holds the last value read.
    EXPECT_EQ(failure->expected, "Probe.count == 3 within 0.5 s");
    EXPECT_EQ(failure->found, "0");
    // One frame from the first line and 0.5 * 60 = 30 from the wait.
    EXPECT_EQ(engine_.clock().frameCount(), 31u);
}

// ---------------------------------------------------------------- scenes and the store

TEST_F(ScenarioTest, StoreLinesBeforeTheStartSceneAreInPlaceWhenItStarts) {
    // Store lines at the top, like comments and blank lines, do not make the start scene load. The
    // first line that needs the scene does, and by then the store holds 7 coins. The second store
    // line comes too late for onCreate, so the field still reads 7 while the store reads 9.
    EXPECT_HOLDS(
        "store int coins 7\n"
        "# comments and blanks do not start the scene\n"
        "\n"
        "store text name \"Ada\"\n"
        "expect Probe.coinsAtCreate == 7\n"
        "store int coins 9\n"
        "expect Probe.coinsAtCreate == 7\n"
        "expect store.coins == 9\n"
        "expect store.name == \"Ada\"\n");
}

TEST_F(ScenarioTest, StoreLinesBeforeASceneLineAreInPlaceWhenThatSceneStarts) {
    // A `scene` line takes the place of the start scene when only store lines come before it. The
    // later switch to Other shows that both the name and the index follow the active scene.
    EXPECT_HOLDS(
        "store int coins 3\n"
        "scene Start\n"
        "expect Probe.coinsAtCreate == 3\n"
        "expect scene.name == \"Start\"\n"
        "expect scene.index == 0\n"
        "scene Other\n"
        "expect scene.name == \"Other\"\n"
        "expect scene.index == 1\n");
    // The start scene was never loaded before the scene line: only one Probe was ever created.
    EXPECT_EQ(engine_.activeSceneName(), "Other");
}

TEST_F(ScenarioTest, StoreReadsIntegersTextsAndAbsentKeys) {
    // A key can hold a whole number or a text, and writing it again may change which. An absent
    // key equals both 0 and the empty text, so a script cannot tell it from a stored one with that
    // value. `set store.KEY` is another way to write.
    EXPECT_HOLDS(
        "store int level 4\n"
        "store text level2 \"line one\\nline \\\"two\\\"\"\n"
        "set store.bonus 12\n"
        "expect store.level == 4\n"
        "expect store.level2 contains \"\\\"two\\\"\"\n"
        "expect store.level2 == \"line one\\nline \\\"two\\\"\"\n"
        "expect store.bonus == 12\n"
        "expect store.absent == 0\n"
        "expect store.absent == \"\"\n"
        "store text level \"now a text\"\n"
        "expect store.level == \"now a text\"\n");
}

TEST_F(ScenarioTest, ASceneThatCannotLoadFailsItsLineWithTheMessages) {
    // The builder's message is looked for inside `found`, not compared whole, since the runner may
    // put other words around it.
    auto failure = run("scene Broken\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->expected, "the scene \"Broken\" to load");
    EXPECT_NE(failure->found.find("Broken.json:3:7: a missing template"), std::string::npos)
        << failure->found;

    // The start scene is loaded for the first line that needs it, so its failure is reported on
    // that line although the line itself is fine.
    failure = run("frames 1\n", "Nowhere");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 1);
    EXPECT_EQ(failure->expected, "the start scene \"Nowhere\" to load");
}

// ---------------------------------------------------------------- fields, set and engine parts

TEST_F(ScenarioTest, ReadsAndWritesReflectedFieldsOfEveryKind) {
    // Numbers are compared with a small tolerance: a difference of 0.00004 counts as equal, and
    // one of 0.0002 does not. Writing a single member keeps the rest, so the offset goes from (0,
    // 0, -1.5) to (9, 0, -1.5). A # inside quotes belongs to the text and starts no comment.
    EXPECT_HOLDS(
        "expect Probe.count == 0\n"
        "expect Probe.speed == 1.5\n"
        "expect Probe.speed == 1.50004   # within the tolerance\n"
        "expect Probe.speed != 1.5002\n"
        "expect Probe.speed < 2\n"
        "expect Probe.flag == false\n"
        "expect Probe.label == \"hello\"\n"
        "expect Probe.label contains \"ell\"\n"
        "expect Probe.label lacks \"xyz\"\n"
        "expect Probe.offset == (1, 2, 3)\n"
        "expect Probe.offset.y == 2\n"
        "expect Probe.tint == (0.5, 0.25, 1, 1)\n"
        "expect Probe.tint.g == 0.25\n"
        "set Probe.count 5\n"
        "set Probe.speed 2            # an integer where a number is expected\n"
        "set Probe.flag true\n"
        "set Probe.label \"a # is not a comment in a text\"\n"
        "set Probe.offset (0,0, -1.5)\n"
        "set Probe.offset.x 9\n"
        "set Probe.tint.a 0.5\n"
        "expect Probe@Probe.count == 5\n");
    // The same values are checked on the component itself. The script reads through the same
    // reflection it writes through, so its own checks could agree with each other and still be
    // wrong.
    EXPECT_EQ(probe().count, 5);
    EXPECT_FLOAT_EQ(probe().speed, 2.0f);
    EXPECT_TRUE(probe().flag);
    EXPECT_EQ(probe().label, "a # is not a comment in a text");
    EXPECT_EQ(probe().offset, Vec3(9, 0, -1.5f));
    EXPECT_FLOAT_EQ(probe().tint.a, 0.5f);
}

TEST_F(ScenarioTest, EnginePartsComeFromTheEntityAndTransform) {
    // None of these names is registered by Probe or Marker; they come with every component.
    // `active` belongs to the object and `enabled` to the single component, so the two are set and
    // read apart.
    EXPECT_HOLDS(
        "expect Probe.active == true\n"
        "expect Marker.active == false     # found although its object is inactive\n"
        "expect Marker.id == 7\n"
        "expect Probe.position == (4, 5, 6)\n"
        "set Probe.position (1, 2, 3)\n"
        "set Probe.euler (0, 90, 0)\n"
        "expect Probe.euler.y == 90\n"
        "set Probe.enabled false\n"
        "expect Probe.enabled == false\n"
        "set Marker.active true\n"
        "expect Marker.active == true\n");
    // Confirms that the script's position reached the object's transform.
    EXPECT_EQ(probe().transform().position(), Vec3(1, 2, 3));
    EXPECT_FALSE(probe().enabled());
}

// ---------------------------------------------------------------- calls

TEST_F(ScenarioTest, CallsRegisteredMethodsWithConvertedArguments) {
    // Arguments convert only when nothing is lost: 3.0 is accepted as an integer, so 4 + 3 gives
    // 7, and 2 as a number, so 1.5 * 2 gives 3. The failure table holds 2.5, which is refused.
    // Bumping the Twin on Right takes it from 2 to 3 and leaves Left at 1.
    EXPECT_HOLDS(
        "call Probe.Add 4\n"
        "call Probe.Add 3.0     # a whole number written as a number\n"
        "expect Probe.count == 7\n"
        "call Probe.Scale 2     # an integer where a number is expected\n"
        "expect Probe.speed == 3\n"
        "call Probe.Rename \"eagle\"\n"
        "expect Probe.label == \"eagle\"\n"
        "call Probe.Reset\n"
        "expect Probe.count == 0\n"
        "call Twin@Right.Bump\n"
        "expect Twin@Right.id == 3\n"
        "expect Twin@Left.id == 1\n");
}

TEST_F(ScenarioTest, CallsMethodsOfSeveralArgumentsConvertingEachAsASingleOne) {
    // Each argument follows the rule for a single one: 4 becomes a number, and 7.0 an integer.
    // Calling a routine only starts it, so the count is still 7 on the next line. It becomes 7 + 3
    // = 10 once the 30 frames of 0.5 s have run.
    EXPECT_HOLDS(
        "call Probe.Place 4 7.0 true      # a whole number as a number, a number with no fraction as one\n"
        "expect Probe.speed == 4\n"
        "expect Probe.count == 7\n"
        "expect Probe.flag == true\n"
        "call Probe.AddLater 0.5 3        # a routine starts on the component\n"
        "expect Probe.count == 7\n"
        "seconds 0.5\n"
        "expect Probe.count == 10\n");
}

// ---------------------------------------------------------------- buttons

TEST_F(ScenarioTest, ScreenSetsTheSizeTheGameIsLaidOutFor) {
    // The size is set before the first frame, so the canvas is laid out for it from the start.
    const auto failure = run("screen 1280 720\nframes 1\n", "Buttons");
    EXPECT_FALSE(failure) << (failure ? failure->describe() : "");
    EXPECT_EQ(engine_.screenSize(), Vec2(1280, 720));
}

TEST_F(ScenarioTest, ClickPressesAUiButtonAtOnceAndGuiPressesByCaptionInTheNextPass) {
    // The two kinds of button need different timing. A UI button exists as an object, so its bound
    // call runs during the click line and the clock stays at 0. An immediate-mode button exists
    // only while the GUI pass runs, so `gui` has to run a frame, and the clock moves to 1.
    const auto failure =
        run("click Canvas/Play\n"
            "expect Counter.hits == 1      # the bound call ran before this line\n"
            "expect time.frame == 0\n"
            "gui \"Show Banner\"\n"
            "expect Counter.presses == 1\n"
            "expect time.frame == 1\n",
            "Buttons");
    EXPECT_FALSE(failure) << (failure ? failure->describe() : "");
}

// The first four fields are those expectFailureAsTold compares or prints. `start` is passed to run
// and is not compared.
struct FailureCase {
    std::string script;
    int line;
    std::string expected;
    std::string found;
    // Last and with a default, so that the cases for the Start scene can leave it out.
    std::string start = "Start";
};
// Written for this type because the shared printers do not know its fields. The start scene is
// added only when it differs from the usual one, which keeps most case texts short.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << test_names::caseText(c.script) << " line " << c.line
         << (c.start == "Start" ? "" : " from " + c.start);
}

// Gives each case its own engine, so a script that changes the scene or the store cannot influence
// the next case.
class ScenarioFailures : public ScenarioTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ScenarioFailures, ReportTheLineWhatWasExpectedAndWhatWasFound) {
    const FailureCase& c = GetParam();
    // The start scene comes from the case, since the lists, references and buttons live in scenes
    // other than Start.
    expectFailureAsTold(run(c.script, c.start), c);
}

// These scripts can be read and then fail while running. The message for a kept name adds its
// value: in the second pass of the repeat, $i is 1 while the count is already 2, and the text also
// says which pass it was. `until log count` runs 6 frames in 0.1 s, which takes in frame 5, so it
// finds 1 where 2 were wanted. The reference and list cases have a table of their own further
// down.
INSTANTIATE_TEST_SUITE_P(
    Checks, ScenarioFailures,
    testing::Values(
        FailureCase{"frames 2\nexpect Probe.count == 1\n", 2, "Probe.count == 1", "0"},
        FailureCase{"ads deliver\n", 1, "the simulated ad networks", "a run without them"},
        FailureCase{"expect Probe.speed > 1.5\n", 1, "Probe.speed > 1.5", "1.5"},
        FailureCase{"expect Probe.label == \"Hello\"\n", 1, "Probe.label == \"Hello\"", "\"hello\""},
        FailureCase{"expect Probe.label contains \"x\"\n", 1, "Probe.label contains \"x\"", "\"hello\""},
        FailureCase{"expect Probe.offset == (1, 2, 3.01)\n", 1, "Probe.offset == (1, 2, 3.01)", "(1, 2, 3)"},
        FailureCase{"expect Probe.flag != false\n", 1, "Probe.flag != false", "false"},
        FailureCase{"expect Probe.label == 3\n", 1, "Probe.label == 3 (comparing with a number)",
                    "\"hello\" (a text)"},
        FailureCase{"expect Probe.flag < true\n", 1,
                    "Probe.flag < true (a bool compares only with == and !=)", "false"},
        FailureCase{"expect store.coins == 1\n", 1, "store.coins == 1", "0"},
        FailureCase{"expect scene.name == \"Other\"\n", 1, "scene.name == \"Other\"", "\"Start\""},
        FailureCase{"expect Nobody.count == 1\n", 1, "a component type named Nobody", "no such type"},
        FailureCase{"expect Twin.id == 1\n", 1, "one Twin in the loaded scenes",
                    "2, at Left, Right (pick one with Twin@Object/Path)"},
        FailureCase{"expect Probe@Probe/Nope.count == 1\n", 1, "an object at Probe/Nope",
                    "no \"Nope\" under Probe, which has no children"},
        FailureCase{"expect Probe@Prob/Nope.count == 1\n", 1, "an object at Prob/Nope",
                    "no \"Prob\" in the loaded scenes; the roots: Probe, Hidden, Left, Right"},
        FailureCase{"expect Twin@Probe.id == 1\n", 1, "a Twin on Probe", "its components: Probe"},
        FailureCase{"expect Marker.size == 1\n", 1, "a field size on Marker",
                    "its fields: id; engine parts: active, enabled, position, rotation, euler, scale"},
        FailureCase{"expect Probe.offset.w == 1\n", 1, "x, y or z after Probe.offset", "\"w\""},
        FailureCase{"expect Probe.count.x == 1\n", 1, "a vector or colour before .x",
                    "Probe.count is 0 (an integer)"},
        FailureCase{"set time.frame 3\n", 1, "something that can be set", "time.frame is read-only"},
        FailureCase{"set Probe.count 1.5\n", 1, "an integer for Probe.count", "1.5 (a number)"},
        FailureCase{"set Probe.flag 1\n", 1, "a bool for Probe.flag", "1 (an integer)"},
        FailureCase{"set store.x true\n", 1, "a whole number or a text for store.x", "true (a bool)"},
        FailureCase{"set Probe.secret 1\n", 1, "something that can be set", "Probe.secret is read-only"},
        FailureCase{"expect Probe.secret == 41\n", 1, "Probe.secret == 41", "42"},
        FailureCase{"set time.scale -1\n", 1, "a time scale from 0 to 100", "-1"},
        FailureCase{"set time.scale 100.5\n", 1, "a time scale from 0 to 100", "100.5"},
        FailureCase{"let big 3e38\nlet a $big * 10\n", 2, "a result from -3.4e38 to 3.4e38", "3e+38 * 10"},
        FailureCase{"let v (3e38, 0, 0) * 2\n", 1, "a result from -3.4e38 to 3.4e38", "(3e+38, 0, 0) * 2"},
        FailureCase{"call Probe.Jump\n", 1, "a method Jump on Probe",
                    "its methods: Reset, Add, Scale, Rename, Place, AddLater"},
        FailureCase{"call Marker.Jump\n", 1, "a method Jump on Marker", "no callable methods"},
        FailureCase{"call Twin.Bump\n", 1, "one Twin in the loaded scenes",
                    "2, at Left, Right (pick one with Twin@Object/Path)"},
        FailureCase{"call Ghost.Bump\n", 1, "a component type named Ghost", "no such type"},
        FailureCase{"call Probe.Add\n", 1, "Probe.Add with an integer", "no argument"},
        FailureCase{"call Probe.Add \"two\"\n", 1, "Probe.Add with an integer", "\"two\" (a text)"},
        FailureCase{"call Probe.Add 2.5\n", 1, "Probe.Add with an integer", "2.5 (a number)"},
        FailureCase{"call Probe.Reset 1\n", 1, "Probe.Reset without an argument", "1"},
        FailureCase{"call Probe.Add 1 2\n", 1, "Probe.Add with an integer only", "2 arguments: 1 2"},
        FailureCase{"repeat 2\n  expect Probe.count == $i\n  call Probe.Add 2\nend\n", 2,
                    "Probe.count == $i (1)", "2 ($i = 1 in the repeat on line 1)"},
        FailureCase{"until log count \"Probe saw frame 5\" == 2 within 0.1\n", 1,
                    "the number of log lines containing \"Probe saw frame 5\" == 2 within 0.1 s", "1"},
        FailureCase{"expect Menu.levels[$n].label == \"x\"\n", 1, "a value kept as $n (let n ...)",
                    "no value kept yet", "Menus"},
        FailureCase{"let n 5\nexpect Menu.levels[$n].label == \"x\"\n", 2,
                    "an index below the size of Menu.levels", "[5]; Menu.levels has 2 items", "Menus"},
        FailureCase{"let n -1\nexpect Menu.levels[$n].label == \"x\"\n", 2,
                    "a whole number 0 or more for [$n] after levels", "-1 (an integer)", "Menus"},
        FailureCase{"let n 0.5\nexpect Twin@Left$n.id == 1\n", 2,
                    "a whole number or a text for $n in the path Left$n", "0.5 (a number)"},
        FailureCase{"let n 0\nclick Canvas/$m\n", 2, "a value kept as $m (let m ...)", "the kept values: $n",
                    "Buttons"},
        FailureCase{"call Probe.Place 1 2\n", 1, "Probe.Place with a number and an integer and a bool",
                    "2 arguments: 1 2"},
        FailureCase{"call Probe.Place\n", 1, "Probe.Place with a number and an integer and a bool",
                    "no argument"},
        FailureCase{"call Probe.Place 1 2.5 true\n", 1, "Probe.Place with a number and an integer and a bool",
                    "argument 2 2.5 (a number)"},
        FailureCase{"call Probe.Place 1 2 \"yes\"\n", 1,
                    "Probe.Place with a number and an integer and a bool", "argument 3 \"yes\" (a text)"},
        FailureCase{"expect log contains \"never written\"\n", 1, "a log line containing \"never written\"",
                    "none in 0 lines"},
        FailureCase{"print Probe.count\nexpect log lacks \"Probe.count\"\n", 2,
                    "no log line containing \"Probe.count\"", "1, the first: \"Probe.count = 0\""},
        FailureCase{"print time.frame\nexpect log count \"time\" >= 2\n", 2,
                    "the number of log lines containing \"time\" >= 2", "1"},
        FailureCase{"screenshot shot.png\n", 1, "a screenshot written to shot.png",
                    "no renderer in this run"},
        FailureCase{"frames 1\nclick Canvas/Missing\n", 2, "an interactable UI button at Canvas/Missing",
                    "no \"Missing\" under Canvas; its children: Play, Locked, Title", "Buttons"},
        FailureCase{"frames 1\nclick Canvas/Title\n", 2, "an interactable UI button at Canvas/Title",
                    "the object has no Button", "Buttons"},
        FailureCase{"frames 1\nclick Canvas/Locked\n", 2, "an interactable UI button at Canvas/Locked",
                    "the button is not interactable", "Buttons"},
        FailureCase{"frames 1\nset Button@Canvas/Play.active false\nclick Canvas/Play\n", 3,
                    "an interactable UI button at Canvas/Play", "the button is inactive", "Buttons"},
        // Right after a scene loads its components have not started: the failure says so.
        FailureCase{
            "frames 1\nscene Buttons\nset Button@Canvas/Play.active false\nclick Canvas/Play\n", 4,
            "an interactable UI button at Canvas/Play",
            "the button is inactive (no frame has run since the scene loaded, so its components have not "
            "started: run frames 1 first)",
            "Buttons"},
        FailureCase{
            "expect Counter.title.alpha == 1\n", 1,
            "an engine part or a component alpha on Counter.title (Canvas/Title)",
            "engine parts: active, position, rotation, euler, scale, name, tag, text; its components: Label",
            "Buttons"},
        FailureCase{"gui \"Hide Banner\"\n", 1,
                    "an immediate-mode button \"Hide Banner\" in the next GUI pass",
                    "the buttons \"Show Banner\"", "Buttons"}));

// Lines that cannot be read fail before anything runs.
INSTANTIATE_TEST_SUITE_P(
    Reading, ScenarioFailures,
    testing::Values(
        FailureCase{"frames 1\n\nframes x\n", 3, "a whole number of frames from 0 to 60000000", "\"x\""},
        FailureCase{"frames\n", 1, "frames N", "the line ends after \"frames\""},
        FailureCase{"frames 1\nrepeat 2\n  frames 1\n", 2, "an end for this repeat", "the end of the script"},
        FailureCase{"repeat 1\nend\nend\n", 3, "a repeat before end", "no repeat open"},
        FailureCase{"repeat 1\nend now\n", 2, "end alone on its line", "\"now\" after end"},
        FailureCase{"repeat many\n", 1, "a whole number of passes from 0 to 1000000", "\"many\""},
        FailureCase{
            "until sound \"x\" within 1\n", 1,
            "expect sound played \"CLIP\" [on \"PATH\"] [oneshot|clip] [scale V] or expect sound count "
            "\"CLIP\" ... OP N",
            "\"\"x\"\""},
        FailureCase{"expect Menu.levels[$].label == \"x\"\n", 1,
                    "an index (0, 1, 2, ... or $NAME) inside [ ] after Menu.levels", "\"$\""},
        // One rule for numbers: what no number of the engine holds is refused, and frames stop where
        // seconds do.
        FailureCase{"frames 99999999999999\n", 1, "a whole number of frames from 0 to 60000000",
                    "\"99999999999999\""},
        FailureCase{"frames 60000001\n", 1, "a whole number of frames from 0 to 60000000", "\"60000001\""},
        FailureCase{"let a 1e39\n", 1, "a number from -3.4e38 to 3.4e38", "\"1e39\""},
        FailureCase{"ads reward 1e39 \"coins\"\n", 1, "a number from -3.4e38 to 3.4e38", "\"1e39\""},
        FailureCase{"call Probe.Scale 1e39\n", 1, "a number from -3.4e38 to 3.4e38", "\"1e39\""},
        FailureCase{"expect Probe.speed > -1e400\n", 1, "a number from -3.4e38 to 3.4e38", "\"-1e400\""},
        FailureCase{"set Probe.offset (1, 1e39, 0)\n", 1, "a number from -3.4e38 to 3.4e38",
                    "\"(1, 1e39, 0)\""},
        FailureCase{"frames 1 2\n", 1, "frames N", "\"2\" after the end of the command"},
        FailureCase{"seconds -1\n", 1, "a number of seconds from 0 to 1000000", "\"-1\""},
        FailureCase{"screen 1280\n", 1, "screen WIDTH HEIGHT", "the line ends after \"1280\""},
        FailureCase{"screen 1280 100\n", 1, "a screen size in pixels from 320 to 7680", "\"100\""},
        FailureCase{
            "jump 3\n", 1,
            "a command (ads, autopilot, axis, call, click, end, expect, frames, gui, key, let, mark, "
            "pointer, "
            "press, print, release, repeat, restart, scene, screen, screenshot, seconds, set, store, tap, "
            "until)",
            "\"jump\""},
        FailureCase{"ads\n", 1,
                    "ads deliver, fill, fail \"MESSAGE\", close, reward AMOUNT \"TYPE\", adapters, secondary "
                    "or click",
                    "nothing after ads"},
        FailureCase{"ads secondary fail Oops\n", 1,
                    "an error name after ads secondary fail (NoFill, NotCached, Offline, Internal, BadLink)",
                    "\"Oops\""},
        FailureCase{"ads secondary click fail\n", 1, "ads secondary click fail ERROR",
                    "the line ends after \"fail\""},
        FailureCase{"ads secondary start maybe\n", 1, "true or false after ads secondary start", "\"maybe\""},
        FailureCase{"ads secondary show banner\n", 1, "interstitial or rewarded", "\"banner\""},
        FailureCase{"ads secondary click twice\n", 1,
                    "nothing, confirm or fail ERROR after ads secondary click", "\"twice\""},
        FailureCase{"ads fail oops\n", 1, "a quoted failure message after ads fail", "\"oops\""},
        FailureCase{"ads reward many \"coins\"\n", 1, "a reward amount (a number)", "\"many\""},
        FailureCase{"ads reward 5 coins\n", 1, "a quoted reward type after the amount", "\"coins\""},
        FailureCase{"ads adapters \"A\" maybe\n", 1, "ready or notready after \"A\"", "\"maybe\""},
        FailureCase{"ads adapters A ready\n", 1, "a quoted adapter name", "\"A\""},
        FailureCase{"gui Show\n", 1, "a quoted button caption after gui", "\"Show\""},
        FailureCase{"click\n", 1, "click PATH", "the line ends after \"click\""},
        FailureCase{"until time.frame == 3 in 2\n", 1,
                    "within after the check (until CHECK within S (CHECK as after expect))", "\"in\""},
        FailureCase{"expect Probe.count = 3\n", 1, "an operator (==, !=, <, <=, >, >=, contains, lacks)",
                    "\"=\""},
        FailureCase{
            "expect Probe.count == three\n", 1,
            "a value (a number, true, false, a quoted text, (x, y, z), $NAME, count TYPE, screen.of PATH or "
            "an expression)",
            "\"three\""},
        FailureCase{"expect Probe.label == \"open\n", 1, "a closing \" for the text", "the end of the line"},
        FailureCase{"expect Probe.label == \"a\\tb\"\n", 1, "\\n, \\\" or \\\\ inside a text", "\"\\t\""},
        FailureCase{"set Probe.offset (1, 2\n", 1, "a closing ) for the vector", "the end of the line"},
        FailureCase{"expect Probe == 3\n", 1, "a field after Probe (Probe.field)", "nothing"},
        FailureCase{"expect Probe..x == 3\n", 1, "a field name (letters, digits, _) after Probe.", "\"\""},
        FailureCase{"expect time.speed == 1\n", 1, "time.scale, time.frame, time.game or time.real",
                    "\"time.speed\""},
        FailureCase{"expect scene.title == 1\n", 1, "scene.name or scene.index", "\"scene.title\""},
        FailureCase{"store int coins many\n", 1, "a whole number from -2147483648 to 2147483647", "\"many\""},
        FailureCase{"store text name Ada\n", 1, "a quoted text (store text KEY \"V\")", "\"Ada\""},
        FailureCase{"store float x 1\n", 1, "int or text after store", "\"float\""},
        FailureCase{"key Esc\n", 1, "a key name (such as Escape, Return, Space, A, F1)", "\"Esc\""},
        FailureCase{"axis Horizontal 2\n", 1, "an axis value from -1 to 1", "\"2\""},
        FailureCase{"pointer left\n", 1, "down or up after pointer", "\"left\""},
        FailureCase{"autopilot maybe\n", 1, "on or off after autopilot", "\"maybe\""},
        FailureCase{"call Probe\n", 1, "a field after Probe (Probe.field)", "nothing"},
        FailureCase{"call Probe.offset.x\n", 1,
                    "a component and a method (Type.Method or Type@Object/Path.Method)",
                    "\"Probe.offset.x\""},
        FailureCase{"expect log count \"x\" contains 1\n", 1, "an operator (==, !=, <, <=, >, >=)",
                    "\"contains\""},
        FailureCase{"expect log has \"x\"\n", 1, "contains, lacks, count or order after expect log",
                    "\"has\""}));

// ---------------------------------------------------------------- paths through records, lists and
// references

struct ReadCase {
    // Used twice, as the argument of the print line and as the start of the expected output.
    std::string expression;
    std::string shown;  // as print shows it
};
// Shows a failing case by its expression.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << test_names::caseText(c.expression);
}

// A suite of its own because its cases succeed and compare output, unlike those of
// ScenarioFailures.
class PathReads : public ScenarioTest, public testing::WithParamInterface<ReadCase> {};

// Goes through `print` instead of `expect`, so the form in which a value is shown is tested along
// with the path that leads to it.
TEST_P(PathReads, WalkTheReflection) {
    const ReadCase& c = GetParam();
    const auto failure = run("print " + c.expression + "\n", "Menus");
    ASSERT_FALSE(failure) << failure->describe();
    // The output has to match in full, so the run may write nothing besides this one line.
    EXPECT_EQ(out_.str(), c.expression + " = " + c.shown + "\n");
}

// Texts are shown in quotes with inner quotes escaped, and so are the values that are described
// and not read directly: a list as its number of items, a record as its fields, an event as its
// number of calls, a reference as a path or "null". Menu.player.Mover steps from an object to one
// of its components, while Menu.mover names the component itself, and both read as "World/Player".
INSTANTIATE_TEST_SUITE_P(
    Menu, PathReads,
    testing::Values(ReadCase{"Menu.levels.count", "2"}, ReadCase{"Menu.levels", "\"2 items\""},
                    ReadCase{"Menu.levels[0].label", "\"Meadow\""},
                    ReadCase{"Menu.levels[1].start", "(3, 4)"}, ReadCase{"Menu.levels[1].start.y", "4"},
                    ReadCase{"Menu.levels[0].times[2]", "1.5"}, ReadCase{"Menu.levels[1].times.count", "0"},
                    ReadCase{"Menu.levels[1]", "\"{label: \\\"Cliffs\\\", start: (3, 4), times: 0 items}\""},
                    ReadCase{"Menu@UI.levels[0].label", "\"Meadow\""},
                    // A reference reads as its target's path, and is followed by the next member.
                    ReadCase{"Menu.player", "\"World/Player\""}, ReadCase{"Menu.panel", "\"null\""},
                    ReadCase{"Menu.mover", "\"World/Player\""}, ReadCase{"Menu.spare", "\"null\""},
                    ReadCase{"Menu.player.position", "(7, 0, 0)"}, ReadCase{"Menu.player.position.x", "7"},
                    ReadCase{"Menu.player.name", "\"Player\""}, ReadCase{"Menu.player.tag", "\"Hero\""},
                    ReadCase{"Menu.player.active", "true"}, ReadCase{"Menu.player.Mover.speed", "2"},
                    ReadCase{"Menu.player.Mover", "\"World/Player\""},
                    ReadCase{"Menu.player.Mover.enabled", "true"}, ReadCase{"Menu.mover.speed", "2"},
                    ReadCase{"Menu.mover.position", "(7, 0, 0)"},
                    // Vec2, rotation (as Euler angles), event, read-only property, engine rotation.
                    ReadCase{"Menu.anchor", "(1, 2)"}, ReadCase{"Menu.anchor.y", "2"},
                    ReadCase{"Menu.tilt", "(0, 90, 0)"}, ReadCase{"Menu.tilt.y", "90"},
                    ReadCase{"Menu.clicked", "\"1 call\""}, ReadCase{"Menu.unlocked", "2"},
                    ReadCase{"Menu.rotation", "(0, 0, 0)"}));

TEST_F(ScenarioTest, SetWritesScalarsAnywhereAlongAPath) {
    // Starts with a `scene` line because the macro begins in Start. Setting one part keeps the
    // others: the first level's start goes from (1, 2) to (3, 2), and the tilt from (0, 45, 0) to
    // (10, 45, 0). Renaming the player changes how the reference reads, World/Eagle, but not what
    // it refers to. Writes through Menu.player and Menu.mover reach the same object, so each can
    // be checked through the other.
    EXPECT_HOLDS(
        "scene Menus\n"
        "set Menu.levels[1].label \"Canyon\"\n"
        "set Menu.levels[0].start.x 3\n"
        "set Menu.levels[1].start (5, 6)\n"
        "set Menu.levels[0].times[1] 9\n"
        "set Menu.player.position (1, 2, 3)\n"
        "set Menu.player.Mover.speed 5\n"
        "set Menu.mover.enabled false\n"
        "set Menu.player.name \"Eagle\"\n"
        "set Menu.player.tag \"Boss\"\n"
        "set Menu.anchor (5, 6)\n"
        "set Menu.anchor.x 7\n"
        "set Menu.tilt (0, 45, 0)\n"
        "set Menu.tilt.x 10\n"
        "set Menu.rotation (0, 30, 0)\n"
        "expect Menu.levels[1].label == \"Canyon\"\n"
        "expect Menu.levels[0].start == (3, 2)\n"
        "expect Menu.levels[1].start.y == 6\n"
        "expect Menu.levels[0].times[1] == 9\n"
        "expect Menu.player == \"World/Eagle\"\n"
        "expect Menu.mover.position == (1, 2, 3)\n"
        "expect Menu.player.Mover.speed == 5\n"
        "expect Menu.player.Mover.enabled == false\n"
        "expect Menu.player.tag == \"Boss\"\n"
        "expect Menu.anchor == (7, 6)\n"
        "expect Menu.tilt == (10, 45, 0)\n"
        "expect Menu.euler.y == 30\n");
    // Reads the results straight from the component, so they do not depend on the script's own way
    // of reading.
    const Menu& menu = *engine_.findFirst<Menu>(true);
    EXPECT_EQ(menu.levels[1].label, "Canyon");
    EXPECT_EQ(menu.levels[0].start, Vec2(3, 2));
    EXPECT_EQ(menu.levels[0].times, (std::vector<float>{0.5f, 9, 1.5f}));
    EXPECT_FLOAT_EQ(menu.mover->speed, 5);
    EXPECT_FALSE(menu.mover->enabled());
    EXPECT_EQ(menu.anchor, Vec2(7, 6));
    // Compared with a margin because the angle has been through a quaternion and back, which does
    // not return exactly 10.
    EXPECT_NEAR(eulerFromQuat(menu.tilt).x, 10, 1e-3);
}

// A place keeps its root and members, not addresses: it sees a list that moved in memory, a reference
// that names another object since, and a root that is gone.
TEST_F(ScenarioTest, APlaceWalksItsPathAgainOnEveryUse) {
    // Loads the scene directly, as this test uses the expression functions without running a
    // script.
    ASSERT_TRUE(engine_.loadSceneNow("Menus"));
    // Parses a text and resolves it to a place. Both steps can yield something other than what is
    // wanted, and std::get then throws, so a bad path ends the test at this point.
    auto resolveText = [&](const std::string& text) {
        auto expression = scenario::parseExpression(text);
        auto place = scenario::resolve(engine_, std::get<scenario::Expression>(expression));
        return std::get<scenario::Place>(std::move(place));
    };
    // All three places are made before anything changes. The rest of the test alters the scene
    // under them and uses the same places again.
    const scenario::Place label = resolveText("Menu.levels[1].label");
    const scenario::Place speed = resolveText("Menu.player.Mover.speed");
    const scenario::Place player = resolveText("Menu.player");
    Menu& menu = *engine_.findFirst<Menu>(true);
    // Fifty items at the front force the list to grow and push the old ones back: "Cliffs" moves
    // from index 1 to 51. A place that had kept an address would now point at freed memory or at
    // the wrong item.
    menu.levels.insert(menu.levels.begin(), 50, Level{"Filler", {}, {}});
    menu.levels[1].label = "Moved";
    // The path says index 1, so it gives whatever is there now and does not follow "Cliffs" to its
    // new position.
    EXPECT_EQ(label.get(ValueKind::None), Value(std::string("Moved")));
    // An empty result from set means success; a failure would carry the problem.
    ASSERT_FALSE(label.set(Value(std::string("Written"))));
    EXPECT_EQ(menu.levels[1].label, "Written");

    // A second object with its own Mover. The speed of 8 differs from the default of 2, so a read
    // shows which one was reached.
    Entity& other = engine_.createEntity("Other");
    other.add<Mover>().speed = 8;
    // Only the reference changes, and the two places that go through it must follow.
    menu.player = &other;
    EXPECT_EQ(speed.get(ValueKind::None), Value(8.0f));
    EXPECT_EQ(player.get(ValueKind::None), Value(std::string("Other")));

    // The target is gone: reads are empty and writes fail naming the empty reference.
    engine_.destroy(other);
    // A frame runs after destroy so that the object is really gone before the places are read
    // again.
    engine_.runFrames(1);
    // Reading the reference itself still gives a text, "null". Reading on through it, in the next
    // line, gives an empty value.
    EXPECT_EQ(player.get(ValueKind::None), Value(std::string("null")));
    EXPECT_EQ(speed.get(ValueKind::None), Value{});
    // A write cannot answer with an empty value the way a read does, so it returns a problem that
    // names the reference at fault.
    const auto problem = speed.set(Value(1.0f));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->found, "Menu.player is empty (null)");

    // Now the root of the path goes, the object that holds the Menu. The place outlives it and
    // must read as empty.
    engine_.destroy(menu.entity());
    engine_.runFrames(1);
    EXPECT_EQ(label.get(ValueKind::None), Value{});
}

TEST_F(ScenarioTest, FollowingAReferenceWhoseTargetWasDestroyedFails) {
    ASSERT_TRUE(engine_.loadSceneNow("Menus"));
    // Destroyed from C++ and followed by a frame, so the script below finds both references
    // already without a target.
    engine_.destroy(*engine_.findByPath("World/Player"));
    engine_.runFrames(1);
    // The empty start keeps the loaded scene. Starting in Menus would build it again, with a
    // living player.
    const auto failure =
        run("expect Menu.player == \"null\"\n"
            "expect Menu.mover == \"null\"\n"
            "expect Menu.mover.speed == 2\n",
            "");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 3) << failure->describe();
    EXPECT_EQ(failure->expected, "Menu.mover to name a Mover");
    EXPECT_EQ(failure->found, "Menu.mover is empty (null)");
}

// More cases for ScenarioFailures, about paths. Each message names the part of the path that went
// wrong and not just the whole, such as "Menu.levels[1].times has no items" for an index into the
// second level's empty list. For things that cannot be set, it also says what can be set or called
// in their place. The last group has no start scene, since those lines are refused while the
// script is being read.
INSTANTIATE_TEST_SUITE_P(
    Paths, ScenarioFailures,
    testing::Values(
        FailureCase{"expect Menu.levels[2].label == \"x\"\n", 1, "an index below the size of Menu.levels",
                    "[2]; Menu.levels has 2 items", "Menus"},
        FailureCase{"set Menu.levels[1].times[0] 1\n", 1, "an index below the size of Menu.levels[1].times",
                    "[0]; Menu.levels[1].times has no items", "Menus"},
        FailureCase{"expect Menu.panel.position == (0, 0, 0)\n", 1, "Menu.panel to name an object",
                    "Menu.panel is empty (null)", "Menus"},
        FailureCase{"set Menu.spare.speed 1\n", 1, "Menu.spare to name a Mover", "Menu.spare is empty (null)",
                    "Menus"},
        FailureCase{
            "expect Menu.player.Ghost == 1\n", 1,
            "an engine part or a component Ghost on Menu.player (World/Player)",
            "engine parts: active, position, rotation, euler, scale, name, tag; its components: Mover",
            "Menus"},
        FailureCase{"expect Menu.mover.name == 1\n", 1, "a field name on Menu.mover",
                    "its fields: speed; engine parts: active, enabled, position, rotation, euler, scale",
                    "Menus"},
        FailureCase{"expect Menu.levels[0].colour == 1\n", 1, "a field colour on Menu.levels[0] (a Level)",
                    "its fields: label, start, times", "Menus"},
        FailureCase{"expect Menu.levels.size == 1\n", 1, "count, last or an index [0] after Menu.levels",
                    "\"size\" (Menu.levels is a list of Level)", "Menus"},
        FailureCase{"expect Menu.anchor.z == 1\n", 1, "x or y after Menu.anchor", "\"z\"", "Menus"},
        FailureCase{"expect Menu.levels[0].start.x.y == 1\n", 1, "a vector or colour before .y",
                    "Menu.levels[0].start.x is 1 (a number)", "Menus"},
        FailureCase{"expect Menu.anchor[0] == 1\n", 1, "a list before [0]", "Menu.anchor is a Vec2", "Menus"},
        FailureCase{"expect Menu.player[0] == 1\n", 1, "a list before [0]", "Menu.player is a Ref<Entity>",
                    "Menus"},
        FailureCase{"expect Menu.clicked.calls == 1\n", 1, "a field calls on Menu.clicked",
                    "Menu.clicked is an event; it has no fields", "Menus"},
        FailureCase{"set Menu.levels 3\n", 1, "something that can be set",
                    "Menu.levels is a list of Level; set its elements' fields", "Menus"},
        FailureCase{"set Menu.levels[0] 3\n", 1, "something that can be set",
                    "Menu.levels[0] is a Level; set its fields", "Menus"},
        FailureCase{"set Menu.levels[0].times 3\n", 1, "something that can be set",
                    "Menu.levels[0].times is a list of float; set its elements (Menu.levels[0].times[0])",
                    "Menus"},
        FailureCase{"set Menu.mover 3\n", 1, "something that can be set",
                    "Menu.mover is a Ref<Mover>; references are not set (set the fields of what they name)",
                    "Menus"},
        FailureCase{"set Menu.clicked 3\n", 1, "something that can be set",
                    "Menu.clicked is an event; events are not set (call the methods they name)", "Menus"},
        FailureCase{"set Menu.player.Mover 3\n", 1, "something that can be set",
                    "Menu.player.Mover is a component; set its fields", "Menus"},
        FailureCase{"set Menu.levels.count 3\n", 1, "something that can be set",
                    "Menu.levels.count is read-only", "Menus"},
        FailureCase{"set Menu.unlocked 3\n", 1, "something that can be set", "Menu.unlocked is read-only",
                    "Menus"},
        FailureCase{"set Menu.anchor (1, 2, 3)\n", 1, "a 2D vector for Menu.anchor", "(1, 2, 3) (a vector)",
                    "Menus"},
        FailureCase{"expect Menu.anchor == (1, 2, 0)\n", 1,
                    "Menu.anchor == (1, 2, 0) (comparing with a vector)", "(1, 2) (a 2D vector)", "Menus"},
        FailureCase{"call Menu.Open 3\n", 1, "Menu.Open with a scene name (a text)", "3 (an integer)",
                    "Menus"},
        // Read before anything runs.
        FailureCase{"expect Menu.levels[x].label == 1\n", 1,
                    "an index (0, 1, 2, ... or $NAME) inside [ ] after Menu.levels", "\"x\""},
        FailureCase{"expect Menu.levels[-1].label == 1\n", 1,
                    "an index (0, 1, 2, ... or $NAME) inside [ ] after Menu.levels", "\"-1\""},
        FailureCase{"expect Menu.levels[0 == 1\n", 1, "a closing ] after Menu.levels[", "\"[0\""},
        FailureCase{"expect Menu.levels[0]x == 1\n", 1, "a . or [ after Menu.levels[0]", "\"x\""},
        FailureCase{"expect Menu.[0] == 1\n", 1, "a field name (letters, digits, _) after Menu.", "\"[0]\""},
        FailureCase{"call Menu.Open[0]\n", 1,
                    "a component and a method (Type.Method or Type@Object/Path.Method)",
                    "\"Menu.Open[0]\""}));

TEST_F(ScenarioTest, MethodsTakingASceneNameAreCalledWithAText) {
    // The method's parameter is a SceneName, which the script gives as a plain text. Passing 3
    // instead is one of the failure cases above.
    EXPECT_HOLDS(
        "scene Menus\n"
        "call Menu.Open \"Other\"\n"
        "expect Menu.opened == \"Other\"\n");
}

TEST_F(ScenarioTest, AScriptWithALineThatCannotBeReadDoesNotRun) {
    // The first line is valid and the second is not. The whole script is read before any of it
    // runs, so the valid line must have no effect either.
    const auto failure = run("frames 5\nframes five\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(
        failure->describe(),
        "line 2: \"frames five\": expected a whole number of frames from 0 to 60000000, found \"five\"");
    // No frame has run and no scene was loaded, not even the start scene.
    EXPECT_EQ(engine_.clock().frameCount(), 0u);
    EXPECT_EQ(engine_.activeSceneName(), "");
}

TEST_F(ScenarioTest, AnEmptyScriptSucceeds) {
    // A script without commands is a success, whether it is empty or holds only comments and blank
    // lines.
    EXPECT_HOLDS("");
    EXPECT_HOLDS("# only a comment\n\n   \n");
}

// ---------------------------------------------------------------- input

TEST_F(ScenarioTest, ATapIsSeenGoingDownAndUpWithinOneFrame) {
    // The button goes down and up in the first of the three frames, and the other two see nothing.
    // It still counts as held for that one frame, so code that asks only whether the button is
    // down notices the tap.
    EXPECT_HOLDS(
        "tap Sprint\n"
        "frames 3\n"
        "expect Probe.tapFrames == 1\n"
        "expect Probe.sprintHeldFrames == 1\n");
}

TEST_F(ScenarioTest, AKeyIsDownForExactlyOneFrame) {
    // The key is sent after frame 2, so it is down on frame 3 and its release is seen on frame 4.
    // That differs from a tap, where both edges fall in the same frame.
    EXPECT_HOLDS(
        "frames 2\n"
        "key Escape\n"
        "frames 4\n"
        "expect Probe.escapeHeldFrames == 1\n"
        "expect Probe.escapeDownFrame == 3\n"
        "expect Probe.escapeUpFrame == 4\n");
}

TEST_F(ScenarioTest, PressHoldsUntilRelease) {
    // Held through the first five frames and no longer after the release, so the second five add
    // nothing. The two edges are frames apart, so no tap is counted.
    EXPECT_HOLDS(
        "press Sprint\n"
        "frames 5\n"
        "release Sprint\n"
        "frames 5\n"
        "expect Probe.sprintHeldFrames == 5\n"
        "expect Probe.tapFrames == 0\n");
}

TEST_F(ScenarioTest, AxesAndThePointerReachTheInputLayer) {
    // The pointer goes up and down again between two frames, and the second press still has to be
    // counted even though every frame finds the pointer down. The axis keeps its value over all
    // the frames without being set again.
    EXPECT_HOLDS(
        "axis Horizontal -0.5\n"
        "pointer down\n"
        "frames 2\n"
        "pointer up\n"
        "pointer down\n"
        "frames 1\n"
        "expect Probe.horizontal == -0.5\n"
        "expect Probe.pointerDowns == 2\n");
}

// ---------------------------------------------------------------- log and print

TEST_F(ScenarioTest, PrintWritesToTheLogAndTheOutput) {
    // The label holds a newline but is printed as an escape, so each print stays a single line.
    // The count of 2 for "Probe." comes from the two Probe lines, and "Probe.speed" is missing
    // because it was not printed. An absent store key prints as 0.
    EXPECT_HOLDS(
        "set Probe.label \"two\\nlines\"\n"
        "print Probe.label\n"
        "print Probe.offset\n"
        "print store.none\n"
        "expect log contains \"Probe.offset = (1, 2, 3)\"\n"
        "expect log lacks \"Probe.speed\"\n"
        "expect log count \"Probe.\" == 2\n"
        "expect log count \"store.none = 0\" == 1\n");
    // The output has the three print lines in order and nothing from the set and expect lines.
    EXPECT_EQ(out_.str(), "Probe.label = \"two\\nlines\"\nProbe.offset = (1, 2, 3)\nstore.none = 0\n");
}

TEST_F(ScenarioTest, ObjectPathsReachNestedObjectsAndMayBeQuoted) {
    // Loaded by hand so that objects can be added to the scene before the script runs.
    ASSERT_TRUE(engine_.loadSceneNow("Start"));
    // The name has a space and a dot. Without quotes a path would end at either, so this object
    // can only be reached by a quoted path.
    Entity& panel = engine_.createEntity("Panel v1.2", engine_.find("Probe"));
    // Two levels below Probe, and with an id that no other Twin has, so reading 42 proves that the
    // whole path was followed.
    engine_.createEntity("Play Button", &panel).add<Twin>().id = 42;
    // The empty start keeps the objects added above. The last line leaves out the quotes: its path
    // ends at the dot, and Probe/Panel must not match "Panel v1.2" by its beginning.
    const auto failure =
        run("expect Twin@\"Probe/Panel v1.2/Play Button\".id == 42\n"
            "call Twin@\"Probe/Panel v1.2/Play Button\".Bump\n"
            "expect Twin@\"Probe/Panel v1.2/Play Button\".id == 43\n"
            "expect Twin@Probe/Panel.id == 1\n",
            "");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 4) << failure->describe();
    EXPECT_EQ(failure->expected, "an object at Probe/Panel");
}

}  // namespace
}  // namespace eyrie::app
