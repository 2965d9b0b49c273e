// The scenario runner against a tiny scene built here: a Probe component with fields of every kind,
// callable methods and a record of the input it saw each frame.
#include "app/scenario.h"

#include <gtest/gtest.h>

#include <sstream>

namespace eyrie::app {
namespace {

struct Probe : Component {
    std::int32_t count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "hello";
    Vec3 offset{1, 2, 3};
    Color tint{0.5f, 0.25f, 1, 1};
    std::int32_t coinsAtCreate = -1;  // what the store held when the scene started
    // Input as seen from onFrame.
    std::int32_t tapFrames = 0;  // frames that saw Sprint go down and up together
    std::int32_t sprintHeldFrames = 0;
    std::int32_t escapeHeldFrames = 0;
    std::int32_t escapeDownFrame = -1;
    std::int32_t escapeUpFrame = -1;
    std::int32_t pointerDowns = 0;
    float horizontal = 0;

    void onCreate() override { coinsAtCreate = engine().store().getInt("coins"); }
    void onFrame() override {
        const InputLayer& input = engine().input();
        const auto frame = static_cast<std::int32_t>(engine().clock().frameCount());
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
        if (input.getPointerDown(0))
            ++pointerDowns;
        horizontal = input.getAxis("Horizontal");
    }

    void Reset() { count = 0; }
    void Add(std::int32_t amount) { count += amount; }
    void Scale(float factor) { speed *= factor; }
    void Rename(std::string name) { label = std::move(name); }

    static void reflect(Reflector<Probe>& r) {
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
        r.method("Reset", &Probe::Reset);
        r.method("Add", &Probe::Add);
        r.method("Scale", &Probe::Scale);
        r.method("Rename", &Probe::Rename);
    }
};

// Sits on an inactive object, and twice on two others.
struct Marker : Component {
    std::int32_t id = 0;
    static void reflect(Reflector<Marker>& r) { r.field("id", &Marker::id); }
};
struct Twin : Component {
    std::int32_t id = 0;
    void Bump() { ++id; }
    static void reflect(Reflector<Twin>& r) {
        r.field("id", &Twin::id);
        r.method("Bump", &Twin::Bump);
    }
};

class ScenarioTest : public testing::Test {
  protected:
    ScenarioTest() : engine_({.echoLog = false}) {
        TypeRegistry::global().add<Probe>("Probe");
        TypeRegistry::global().add<Marker>("Marker");
        TypeRegistry::global().add<Twin>("Twin");
        engine_.registerScene("Start", buildScene);
        engine_.registerScene("Other", [](Engine&, auto&, auto&) { return true; });
        engine_.registerScene("Broken", [](Engine&, auto&, std::vector<std::string>& errors) {
            errors.push_back("Broken.json:3:7: a missing template");
            return false;
        });
    }

    // Roots only: probe, an inactive object with a Marker, and two objects with a Twin each.
    static bool buildScene(Engine& engine, std::vector<std::unique_ptr<Entity>>& roots,
                           std::vector<std::string>&) {
        auto probe = engine.makeDetached("Probe");
        probe->add<Probe>();
        probe->transform().setPosition({4, 5, 6});
        roots.push_back(std::move(probe));
        auto hidden = engine.makeDetached("Hidden");
        hidden->add<Marker>().id = 7;
        hidden->setActive(false);
        roots.push_back(std::move(hidden));
        for (const char* name : {"Left", "Right"}) {
            auto twin = engine.makeDetached(name);
            twin->add<Twin>().id = name[0] == 'L' ? 1 : 2;
            roots.push_back(std::move(twin));
        }
        return true;
    }

    std::optional<ScenarioFailure> run(std::string_view script, std::string start = "Start") {
        settings_.startScene = std::move(start);
        settings_.out = &out_;
        return runScenario(engine_, script, settings_);
    }

    Probe& probe() { return *engine_.findFirst<Probe>(true); }

    Engine engine_;
    ScenarioSettings settings_;
    std::ostringstream out_;
};

#define EXPECT_HOLDS(script)                                           \
    do {                                                               \
        const auto failure = run(script);                              \
        EXPECT_FALSE(failure) << (failure ? failure->describe() : ""); \
    } while (false)

// ---------------------------------------------------------------- time

TEST_F(ScenarioTest, FramesAndSecondsAdvanceTheFixedFrameTime) {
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

TEST_F(ScenarioTest, UntilStepsFramesUntilItHolds) {
    EXPECT_HOLDS(
        "until time.frame >= 20 within 1\n"
        "expect time.frame == 20\n"
        "until time.frame >= 5 within 0    # already holds: no frame\n"
        "expect time.frame == 20\n");
}

TEST_F(ScenarioTest, UntilFailsAfterItsTimeNamingWhatItLastFound) {
    const auto failure =
        run("frames 1\n"
            "until Probe.count == 3 within 0.5\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 2);
    EXPECT_EQ(failure->text, "until Probe.count == 3 within 0.5");
    EXPECT_EQ(failure->expected, "Probe.count == 3 within 0.5 s");
    EXPECT_EQ(failure->found, "0");
    EXPECT_EQ(engine_.clock().frameCount(), 31u);
}

// ---------------------------------------------------------------- scenes and the store

TEST_F(ScenarioTest, StoreLinesBeforeTheStartSceneAreInPlaceWhenItStarts) {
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
    auto failure = run("scene Broken\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->expected, "the scene \"Broken\" to load");
    EXPECT_NE(failure->found.find("Broken.json:3:7: a missing template"), std::string::npos)
        << failure->found;

    failure = run("frames 1\n", "Nowhere");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 1);
    EXPECT_EQ(failure->expected, "the start scene \"Nowhere\" to load");
}

// ---------------------------------------------------------------- fields, set and engine parts

TEST_F(ScenarioTest, ReadsAndWritesReflectedFieldsOfEveryKind) {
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
    EXPECT_EQ(probe().count, 5);
    EXPECT_FLOAT_EQ(probe().speed, 2.0f);
    EXPECT_TRUE(probe().flag);
    EXPECT_EQ(probe().label, "a # is not a comment in a text");
    EXPECT_EQ(probe().offset, Vec3(9, 0, -1.5f));
    EXPECT_FLOAT_EQ(probe().tint.a, 0.5f);
}

TEST_F(ScenarioTest, EnginePartsComeFromTheEntityAndTransform) {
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
    EXPECT_EQ(probe().transform().position(), Vec3(1, 2, 3));
    EXPECT_FALSE(probe().enabled());
}

// ---------------------------------------------------------------- calls

TEST_F(ScenarioTest, CallsRegisteredMethodsWithConvertedArguments) {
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

struct FailureCase {
    std::string script;
    int line;
    std::string expected;
    std::string found;
};

class ScenarioFailures : public ScenarioTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ScenarioFailures, ReportTheLineWhatWasExpectedAndWhatWasFound) {
    const FailureCase& c = GetParam();
    const auto failure = run(c.script);
    ASSERT_TRUE(failure) << c.script;
    EXPECT_EQ(failure->line, c.line);
    EXPECT_EQ(failure->expected, c.expected);
    EXPECT_EQ(failure->found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ScenarioFailures,
    testing::Values(
        FailureCase{"frames 2\nexpect Probe.count == 1\n", 2, "Probe.count == 1", "0"},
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
                    "none in the loaded scenes"},
        FailureCase{"expect Twin@Probe.id == 1\n", 1, "a Twin on Probe", "its components: Probe"},
        FailureCase{"expect Marker.size == 1\n", 1, "a field size on Marker",
                    "its fields: id; engine parts: active, enabled, position, euler, scale"},
        FailureCase{"expect Probe.offset.w == 1\n", 1, "x, y or z after Probe.offset", "\"w\""},
        FailureCase{"expect Probe.count.x == 1\n", 1, "a vector or colour before .x",
                    "Probe.count is 0 (an integer)"},
        FailureCase{"set time.frame 3\n", 1, "something that can be set", "time.frame is read-only"},
        FailureCase{"set Probe.count 1.5\n", 1, "an integer for Probe.count", "1.5 (a number)"},
        FailureCase{"set Probe.flag 1\n", 1, "a bool for Probe.flag", "1 (an integer)"},
        FailureCase{"set store.x true\n", 1, "a whole number or a text for store.x", "true (a bool)"},
        FailureCase{"call Probe.Jump\n", 1, "a method Jump on Probe",
                    "its methods: Reset, Add, Scale, Rename"},
        FailureCase{"call Marker.Jump\n", 1, "a method Jump on Marker", "no callable methods"},
        FailureCase{"call Twin.Bump\n", 1, "one Twin in the loaded scenes",
                    "2, at Left, Right (pick one with Twin@Object/Path)"},
        FailureCase{"call Ghost.Bump\n", 1, "a component type named Ghost", "no such type"},
        FailureCase{"call Probe.Add\n", 1, "Probe.Add with an integer", "no argument"},
        FailureCase{"call Probe.Add \"two\"\n", 1, "Probe.Add with an integer", "\"two\" (a text)"},
        FailureCase{"call Probe.Add 2.5\n", 1, "Probe.Add with an integer", "2.5 (a number)"},
        FailureCase{"call Probe.Reset 1\n", 1, "Probe.Reset without an argument", "1"},
        FailureCase{"expect log contains \"never written\"\n", 1, "a log line containing \"never written\"",
                    "none in 0 lines"},
        FailureCase{"print Probe.count\nexpect log lacks \"Probe.count\"\n", 2,
                    "no log line containing \"Probe.count\"", "1, the first: \"Probe.count = 0\""},
        FailureCase{"print time.frame\nexpect log count \"time\" >= 2\n", 2,
                    "the number of log lines containing \"time\" >= 2", "1"},
        FailureCase{"autopilot on\n", 1, "the autopilot to switch on",
                    "the autopilot is not available in this build"},
        FailureCase{"screenshot shot.png\n", 1, "a screenshot written to shot.png",
                    "no renderer in this build (screenshots arrive with it)"}));

// Lines that cannot be read fail before anything runs.
INSTANTIATE_TEST_SUITE_P(
    Reading, ScenarioFailures,
    testing::Values(
        FailureCase{"frames 1\n\nframes x\n", 3, "a whole number of frames (0 or more)", "\"x\""},
        FailureCase{"frames\n", 1, "frames N", "the line ends after \"frames\""},
        FailureCase{"frames 1 2\n", 1, "frames N", "\"2\" after the end of the command"},
        FailureCase{"seconds -1\n", 1, "a number of seconds from 0 to 1000000", "\"-1\""},
        FailureCase{
            "jump 3\n", 1,
            "a command (autopilot, axis, call, expect, frames, key, pointer, press, print, release, scene, "
            "screenshot, seconds, set, store, tap, until)",
            "\"jump\""},
        FailureCase{"click Canvas/Play\n", 1, "a command of this build",
                    "\"click\" (it arrives with the UI module)"},
        FailureCase{"until time.frame == 3 in 2\n", 1,
                    "within after the value (until EXPR OP VALUE within S)", "\"in\""},
        FailureCase{"expect Probe.count = 3\n", 1, "an operator (==, !=, <, <=, >, >=, contains, lacks)",
                    "\"=\""},
        FailureCase{"expect Probe.count == three\n", 1,
                    "a value (a number, true, false, a quoted text or (x, y, z))", "\"three\""},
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
        FailureCase{"expect log has \"x\"\n", 1, "contains, lacks or count after expect log", "\"has\""}));

TEST_F(ScenarioTest, AScriptWithALineThatCannotBeReadDoesNotRun) {
    const auto failure = run("frames 5\nframes five\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->describe(),
              "line 2: \"frames five\": expected a whole number of frames (0 or more), found \"five\"");
    EXPECT_EQ(engine_.clock().frameCount(), 0u);
    EXPECT_EQ(engine_.activeSceneName(), "");
}

TEST_F(ScenarioTest, AnEmptyScriptSucceeds) {
    EXPECT_HOLDS("");
    EXPECT_HOLDS("# only a comment\n\n   \n");
}

// ---------------------------------------------------------------- input

TEST_F(ScenarioTest, ATapIsSeenGoingDownAndUpWithinOneFrame) {
    EXPECT_HOLDS(
        "tap Sprint\n"
        "frames 3\n"
        "expect Probe.tapFrames == 1\n"
        "expect Probe.sprintHeldFrames == 1\n");
}

TEST_F(ScenarioTest, AKeyIsDownForExactlyOneFrame) {
    EXPECT_HOLDS(
        "frames 2\n"
        "key Escape\n"
        "frames 4\n"
        "expect Probe.escapeHeldFrames == 1\n"
        "expect Probe.escapeDownFrame == 3\n"
        "expect Probe.escapeUpFrame == 4\n");
}

TEST_F(ScenarioTest, PressHoldsUntilRelease) {
    EXPECT_HOLDS(
        "press Sprint\n"
        "frames 5\n"
        "release Sprint\n"
        "frames 5\n"
        "expect Probe.sprintHeldFrames == 5\n"
        "expect Probe.tapFrames == 0\n");
}

TEST_F(ScenarioTest, AxesAndThePointerReachTheInputLayer) {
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
    EXPECT_HOLDS(
        "set Probe.label \"two\\nlines\"\n"
        "print Probe.label\n"
        "print Probe.offset\n"
        "print store.none\n"
        "expect log contains \"Probe.offset = (1, 2, 3)\"\n"
        "expect log lacks \"Probe.speed\"\n"
        "expect log count \"Probe.\" == 2\n"
        "expect log count \"store.none = 0\" == 1\n");
    EXPECT_EQ(out_.str(), "Probe.label = \"two\\nlines\"\nProbe.offset = (1, 2, 3)\nstore.none = 0\n");
}

TEST_F(ScenarioTest, ObjectPathsReachNestedObjectsAndMayBeQuoted) {
    ASSERT_TRUE(engine_.loadSceneNow("Start"));
    Entity& panel = engine_.createEntity("Panel v1.2", engine_.find("Probe"));
    engine_.createEntity("Play Button", &panel).add<Twin>().id = 42;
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
