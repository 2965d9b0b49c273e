/*
 * Checks how scene, template and build files written in JSON become live objects, and what is
 * reported when they are wrong. Small broken scenes are built straight from a string and their
 * messages compared word for word, while larger cases open a fixture folder, attach it to the
 * engine and load its scenes. The tests on good content then follow references, configured events,
 * reflected fields and template copies through the loaded objects. The tests on bad content check
 * that faults are listed with their place in the file and that a failed load leaves the running
 * scene alone. A library has to be opened and attached before the engine can load scenes from its
 * folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fstream>

#include "engine/content.h"
#include "tests/fuzz/scene_loader_input.h"
#include "tests/support/content_fixture.h"

namespace eyrie::testing {
namespace {

using fixture::Gauge;
using fixture::Panel;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Offers two ways in: attach() takes a fixture folder on disk and leaves its scenes ready to load,
// while problemsOf() builds one scene held in a string and keeps only the messages. Googletest
// makes a new fixture object for each test, so neither the engine nor its log carries over.
class ContentTest : public ::testing::Test {
  protected:
    // Registration comes before any content is read, since a component type that is not registered
    // is itself reported as a problem.
    void SetUp() override { fixture::registerContentFixtures(engine); }

    // For folders expected to open without a problem; the "bad" folder is opened by hand in the
    // tests that need it. No scene is loaded yet, so the caller still has to name one.
    ContentLibrary& attach(const std::string& name) {
        std::vector<ContentProblem> problems;
        auto library = ContentLibrary::open(fixture::fixtureFolder(name), problems);
        // The message after << is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(problems.empty()) << problemTexts(problems).front();
        // Ownership of the library moves away here, so the local variable must not be used
        // afterwards; callers work through the returned reference.
        return ContentLibrary::attach(engine, std::move(library));
    }

    // The problems of a one-file scene, built in a two-scene build; it may copy the templates "T/Popup"
    // (a panel and its "Text") and "T/Loop" (which includes itself).
    std::vector<std::string> problemsOf(const std::string& text) {
        // Scene names in fields and call arguments are checked against this list, and the expected
        // messages quote it as "Main, Other". Changing it means changing those messages too.
        engine.setBuildList({"Main", "Other"});
        fuzz::InputTemplates templates(text);
        // Receives whatever is built and destroys it when the function returns, so only the
        // message texts outlive the call.
        std::vector<std::unique_ptr<Entity>> roots;
        std::vector<ContentProblem> problems;
        const bool built =
            ContentLibrary::buildSceneText("scenes/T.json", text, engine, roots, problems, &templates);
        // The result and the problem list must agree: a build that fails without a message, or
        // succeeds with one, fails the test that called this.
        EXPECT_EQ(built, problems.empty());
        // A failed build must hand back no roots, so a half-built scene cannot reach a caller.
        EXPECT_TRUE(built || roots.empty());
        return problemTexts(problems);
    }

    // Log counts in the tests are exact totals, which works because this engine, and so its log,
    // starts afresh for each test.
    Engine engine{{.echoLog = false}};
};

// Each case holds a single mistake and must give exactly one message, which also shows that one
// fault does not set off follow-on errors. The texts include line and column, so even a changed
// space in the JSON can shift the expected position.
TEST_F(ContentTest, MalformedScenesGetOnePreciseMessageEach) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // An unfinished scene of 70 characters; a case appends the fields object and closes the
    // brackets. The object's brace is then column 71 and its first key column 72, where the
    // unknown "levl" is reported. A bad value is reported at the value instead: after "count", a
    // colon and a space, 2.5 stands at column 81.
    const std::string gauge = R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "fields": )";
    const Case cases[] = {
        {"broken JSON", R"({"objects": [{"name": "A"} })",
         "scenes/T.json:1:28: expected ',' or ']', found '}'"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Gagué"}]}]})",
         "scenes/T.json:1:52: objects[0].components[0].type: unknown component \"Gagué\""},
        {"unknown field", gauge + R"({"levl": 2}}]}]})",
         "scenes/T.json:1:72: objects[0].components[0].fields.levl: Gauge has no field \"levl\" (its fields: "
         "level, count, label, lit, size, offset, tint, turn, next, sound, effect, serial, readings)"},
        // What a class lets be read (a private value, a view of what it does) content cannot write.
        {"a read-only value", gauge + R"({"serial": 2}}]}]})",
         "scenes/T.json:1:82: objects[0].components[0].fields.serial: Gauge.serial is read-only"},
        {"a view", gauge + R"({"readings": [1, 2]}}]}]})",
         "scenes/T.json:1:84: objects[0].components[0].fields.readings: Gauge.readings is read-only"},
        {"bound call to a method of two arguments",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge"}, {"type": "Panel", "fields": {"onPress": )"
         R"([{"target": "A", "component": "Gauge", "method": "Place", "argument": 1}]}}]}]})",
         "scenes/T.json:1:151: objects[0].components[1].fields.onPress[0].method: Gauge.Place takes 2 "
         "arguments; a bound call passes one at most"},
        {"wrong kind of value", gauge + R"({"count": 2.5}}]}]})",
         "scenes/T.json:1:81: objects[0].components[0].fields.count: expected a whole number (32-bit), found "
         "2.5"},
        {"vector of the wrong size", gauge + R"({"offset": [1, 2]}}]}]})",
         "scenes/T.json:1:82: objects[0].components[0].fields.offset: expected [x, y, z], found an array"},
        {"missing reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"target": "A/Nope"}}]}]})",
         "scenes/T.json:1:82: objects[0].components[0].fields.target: no object at \"A/Nope\""},
        {"component the target lacks",
         R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"gauge": "A"}}]}]})",
         "scenes/T.json:1:81: objects[0].components[0].fields.gauge: the object at \"A\" has no Gauge"},
        {"unknown asset", gauge + R"({"sound": "clack"}}]}]})",
         "scenes/T.json:1:81: objects[0].components[0].fields.sound: unknown sound \"clack\""},
        {"bound call to an unknown method",
         R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"onPress": )"
         R"([{"target": "A", "component": "Panel", "method": "Pong"}]}}]}]})",
         "scenes/T.json:1:132: objects[0].components[0].fields.onPress[0].method: Panel has no method "
         "\"Pong\""},
        {"bound call with the wrong argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge"}, {"type": "Panel", "fields": {"onPress": )"
         R"([{"target": "A", "component": "Gauge", "method": "Add", "argument": "two"}]}}]}]})",
         "scenes/T.json:1:170: objects[0].components[1].fields.onPress[0].argument: Gauge.Add takes an "
         "integer, "
         "found \"two\""},
        {"call argument the method refuses",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge"}, {"type": "Panel", "fields": {"onPress": )"
         R"([{"target": "A", "component": "Gauge", "method": "Tune", "argument": "loud"}]}}]}]})",
         "scenes/T.json:1:171: objects[0].components[1].fields.onPress[0].argument: Gauge.Tune: \"loud\" is "
         "not a setting (low or high)"},
        {"scene name not in the build", gauge + R"({"next": "Nowhere"}}]}]})",
         "scenes/T.json:1:80: objects[0].components[0].fields.next: scene \"Nowhere\" is not in the build "
         "(the "
         "build has: Main, Other)"},
        {"scene name as a call argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge"}, {"type": "Panel", "fields": {"onPress": )"
         R"([{"target": "A", "component": "Gauge", "method": "Go", "argument": "Elsewhere"}]}}]}]})",
         "scenes/T.json:1:169: objects[0].components[1].fields.onPress[0].argument: scene \"Elsewhere\" is "
         "not in "
         "the build (the build has: Main, Other)"},
        {"ambiguous path",
         R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components": [{"type": "Panel", )"
         R"("fields": {"target": "A"}}]}]})",
         "scenes/T.json:1:112: objects[2].components[0].fields.target: the path \"A\" is ambiguous: 2 "
         "objects are "
         "named \"A\" there"},
        {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})",
         "scenes/T.json:1:28: objects[0].colour: unknown key \"colour\" (an object has name, tag, active, "
         "position, "
         "rotation, scale, components, children, template, overrides)"},
        {"unknown key in a call",
         R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"onPress": )"
         R"([{"instance": "Panel", "method": "Ping", "argumnet": 1}]}}]}]})",
         "scenes/T.json:1:124: objects[0].components[0].fields.onPress[0].argumnet: unknown key \"argumnet\" "
         "(a call "
         "has target, component, instance, method, argument)"},
        {"name with a slash", R"({"objects": [{"name": "A/B"}]})",
         "scenes/T.json:1:23: objects[0].name: a name cannot hold '/' (paths use it between names)"},
        {"unknown component added in an override",
         R"({"objects": [{"template": "T/Popup", "overrides": [{"path": "Text", "addComponents": [{"type": "Nope"}]}]}]})",
         "scenes/T.json:1:96: objects[0].overrides[0].addComponents[0].type: unknown component \"Nope\""},
        {"not a scene", R"([1, 2])",
         "scenes/T.json:1:1: expected a scene {\"objects\": [...]}, found an array"},
    };
    for (const Case& c : cases) {
        // Adds the case's description to a failure, since the expectation below is the same line
        // for the whole table.
        SCOPED_TRACE(c.what);
        EXPECT_THAT(problemsOf(c.text), ElementsAre(c.message));
    }
}

// Faults of different kinds are spread over two objects to show that reading goes on after the
// first one, both within a component and into the next object.
TEST_F(ContentTest, EveryProblemOfAFileIsReportedAndNothingIsBuilt) {
    const auto problems = problemsOf(R"({"objects": [
        {"name": "A", "components": [{"type": "Gauge", "fields": {"level": "high", "lit": 1}}, {"type": "Nope"}]},
        {"name": "B", "components": [{"type": "Panel", "fields": {"target": "Gone", "numbers": [1, "x"]}}]}
    ]})");
    // Stops the test on a wrong count, because the lines below index the list up to 4.
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_THAT(problems[0], HasSubstr("fields.level: expected a number, found \"high\""));
    EXPECT_THAT(problems[1], HasSubstr("fields.lit: expected true or false, found 1"));
    EXPECT_THAT(problems[2], HasSubstr("components[1].type: unknown component \"Nope\""));
    EXPECT_THAT(problems[3], HasSubstr("fields.numbers[1]: expected a whole number (32-bit), found \"x\""));
    // "target" is written before "numbers" in the file, yet its problem comes last: the fault in a
    // plain value is reported ahead of the path that leads nowhere. The order of this list is
    // therefore not simply the order of the text.
    EXPECT_THAT(problems[4], HasSubstr("fields.target: no object at \"Gone\""));
    EXPECT_FALSE(*Panel::instance) << "a scene that failed must run no lifecycle";
}

// Covers the values of one object, then inactive and disabled state, then references and lists,
// all from the same loaded scene.
TEST_F(ContentTest, ASceneLoadsWithEveryKindOfField) {
    attach("good");
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    Entity* meter = engine.findByPath("Canvas/Meter");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(engine.findByPath("Canvas")->tag(), "UI");
    EXPECT_EQ(meter->transform().localPosition(), Vec3(1, 2, 3));
    // Angles are in degrees and compared with a tolerance, because conversion to and from a
    // rotation rounds.
    EXPECT_NEAR(meter->transform().localEuler().y, 90, 1e-3);
    EXPECT_EQ(meter->transform().localScale(), Vec3(2, 2, 2));
    const Gauge& g = *meter->get<Gauge>();
    EXPECT_EQ(g.level, 4.0f);
    EXPECT_EQ(g.count, -7);
    EXPECT_EQ(g.label, "fuel");
    EXPECT_TRUE(g.lit);
    EXPECT_EQ(g.size, Vec2(16, 9));
    EXPECT_EQ(g.offset, Vec3(0.5f, 0, -1));
    // A channel of 128 out of 255 becomes a fraction of about 0.502, hence the small tolerance.
    EXPECT_NEAR(g.tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(g.tint.a, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(eulerFromQuat(g.turn).x, 10, 1e-3);
    EXPECT_EQ(g.next.name, "Other");
    EXPECT_EQ(g.sound.name, "click");
    EXPECT_EQ(g.effect.name, "Prefab/Popup");

    Entity* hidden = engine.findByPath("Canvas/Hidden");
    // The path lookup finds an inactive object as well. Object and component carry separate
    // switches, and both are off here.
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(hidden->get<Gauge>()->enabled());

    const Panel& menu = *engine.findByPath("Menu")->get<Panel>();
    // Addresses are compared, not values: a reference must lead to the very object in the scene,
    // even an inactive one.
    EXPECT_EQ(menu.target.get(), hidden);
    EXPECT_EQ(menu.gauge.get(), &g);
    ASSERT_EQ(menu.route.size(), 2u);
    EXPECT_EQ(menu.route[0].label, "start");
    EXPECT_EQ(menu.route[0].marker.get(), engine.findByPath("Canvas"));
    // A reference may stay unset without failing the load, unlike a path that names no object.
    EXPECT_FALSE(menu.route[1].marker);
    EXPECT_EQ(menu.numbers, (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(menu.marks.size(), 2u);
    // The panel sits on "Menu" itself, so a list of references may point back to its own object.
    EXPECT_EQ(menu.marks[1].get(), engine.findByPath("Menu"));
}

// One raise must reach calls set up in content, calls made through an instance and a listener
// added in code.
TEST_F(ContentTest, ConfiguredEventsCallTheirTargetsAndInstances) {
    attach("good");
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    Panel& menu = *engine.findByPath("Menu")->get<Panel>();
    Gauge& g = *engine.findByPath("Canvas/Meter")->get<Gauge>();
    *Panel::instance = &menu;
    int listened = 0;
    menu.onPress.addListener([&] { ++listened; });
    menu.onPress.raise();
    // The scene gives this gauge a count of -7, so the configured call adds 5.
    EXPECT_EQ(g.count, -2);
    EXPECT_EQ(g.lastScene, "Other");
    EXPECT_TRUE(engine.findByPath("Canvas/Hidden")->activeSelf());
    EXPECT_EQ(menu.pings, 1);
    EXPECT_EQ(listened, 1);

    // A target destroyed since the load is skipped with a line; the other calls still run.
    engine.destroy(*engine.findByPath("Canvas/Meter"));
    // The gauge g belonged to the destroyed object, so from here on only the menu and the log are
    // read.
    engine.frame();
    menu.onPress.raise();
    EXPECT_EQ(menu.pings, 2);
    // Two of the configured calls had gone to the meter, the one changing count and the one
    // setting lastScene, and each leaves its own line.
    EXPECT_EQ(engine.log().count("its object is gone"), 2);
}

// Works on a plain Component reference and field names, without the concrete type, as a caller
// that knows only the registry would.
TEST_F(ContentTest, FieldsChangedThroughReflectionReadBack) {
    attach("good");
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    Component& g = *engine.findByPath("Canvas/Meter")->getByTypeName("Gauge");
    const ComponentType& type = *g.type();
    ASSERT_TRUE(writeField(g, *type.field("label"), Value(std::string("oil"))));
    // The gauge holds a rotation, but reflection takes and returns it as three angles in degrees;
    // 45 about y must survive the trip both ways.
    ASSERT_TRUE(writeField(g, *type.field("turn"), Value(Vec3(0, 45, 0))));
    EXPECT_EQ(readField(g, *type.field("label")), Value(std::string("oil")));
    EXPECT_NEAR(std::get<Vec3>(readField(g, *type.field("turn"))).y, 45, 1e-3);
    EXPECT_EQ(typeLabel(*TypeRegistry::global().find("Panel")->field("gauge")->type), "Ref<Gauge>");
    EXPECT_EQ(typeLabel(*TypeRegistry::global().find("Panel")->field("route")->type), "list of Waypoint");
}

TEST_F(ContentTest, TemplateCopiesPointIntoThemselvesAndShareNothing) {
    attach("good");
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    Entity* first = engine.findByPath("First Popup");
    Entity* second = engine.findByPath("Second Popup");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Position, active state and label are set per copy: the second popup is inactive and keeps
    // the label "pop", so the first copy's overrides did not leak into it.
    EXPECT_EQ(first->transform().position(), Vec3(5, 0, 0));
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(first->findChild("Text")->get<Gauge>()->label, "first");
    EXPECT_EQ(second->findChild("Text")->get<Gauge>()->label, "pop");
    // Only the first copy's text was given a second gauge; the first gauge stays the overridden one.
    const auto firstGauges = first->findChild("Text")->getAll<Gauge>();
    ASSERT_EQ(firstGauges.size(), 2u);
    EXPECT_EQ(firstGauges[1]->label, "added");
    EXPECT_EQ(firstGauges[1]->level, 3);
    EXPECT_EQ(second->findChild("Text")->getAll<Gauge>().size(), 1u);
    // Inner references must lead to the copy's own "Text", not to the other copy's. On the first
    // copy, which has two gauges, the reference means the first of them.
    for (Entity* copy : {first, second}) {
        const Panel& panel = *copy->get<Panel>();
        EXPECT_EQ(panel.target.get(), copy->findChild("Text"));
        EXPECT_EQ(panel.gauge.get(), copy->findChild("Text")->get<Gauge>());
    }

    // Copies made during play, at a position and rotation, and as a child.
    TemplateAsset popup = loadTemplate("Prefab/Popup");
    ASSERT_FALSE(popup.empty());
    Entity* a = instantiate(popup, Vec3(0, 10, 0), quatFromEuler({0, 90, 0}));
    // Made as a child without a position of its own, the copy ends up at its parent's place, (5,
    // 0, 0).
    Entity* b = instantiate(popup, *first);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->transform().position(), Vec3(0, 10, 0));
    EXPECT_EQ(b->parent(), first);
    EXPECT_EQ(b->transform().position(), Vec3(5, 0, 0));
    // Raising the event of one copy changes only the gauge inside that copy: a goes to 2 while b
    // stays at 0.
    a->get<Panel>()->onPress.raise();
    EXPECT_EQ(a->findChild("Text")->get<Gauge>()->count, 2);
    EXPECT_EQ(b->findChild("Text")->get<Gauge>()->count, 0);
    EXPECT_TRUE(a->get<Panel>()->isActiveAndEnabled());

    // A failed lookup gives an empty asset and a log line, so callers have to test empty() before
    // relying on the result.
    EXPECT_TRUE(loadTemplate("Prefab/Nowhere").empty());
    EXPECT_TRUE(loadTemplate("../build").empty());
    // This asset is made by hand and never went through loadTemplate, so instantiate has to check
    // the path itself and returns null.
    EXPECT_EQ(instantiate(TemplateAsset{"../../build"}, *first), nullptr);
    EXPECT_EQ(engine.log().count("no template"), 2);
    EXPECT_EQ(engine.log().count(
                  "expected a template path such as \"Prefab/PopUptextparent\", found \"../../build\""),
              1);
}

TEST_F(ContentTest, AFailedLoadKeepsTheCurrentSceneAndSaysWhy) {
    std::vector<ContentProblem> problems;
    ContentLibrary::attach(engine, ContentLibrary::open(fixture::fixtureFolder("bad"), problems));
    // Opening succeeds although a scene in the folder is broken; scene faults come out only when
    // the scene is loaded or checkAll() runs.
    ASSERT_TRUE(problems.empty());
    // A scene built by code gives the engine something valid to fall back on; the callback hands
    // over its roots and returns true for success.
    engine.registerScene(
        "Start", [](Engine& e, std::vector<std::unique_ptr<Entity>>& roots, std::vector<std::string>&) {
            roots.push_back(e.makeDetached("Keeper"));
            return true;
        });
    ASSERT_TRUE(engine.loadSceneNow("Start"));
    engine.loadScene("Broken");
    engine.frame();
    EXPECT_EQ(engine.activeSceneName(), "Start");
    // The old scene's objects must survive as well as its name, so nothing may be torn down before
    // the new scene has proved good.
    EXPECT_NE(engine.find("Keeper"), nullptr);
    EXPECT_EQ(engine.log().count(
                  "scenes/Broken.json:3:80: objects[0].components[0].fields.level: expected a number"),
              1);
}

TEST_F(ContentTest, CheckingAllContentReportsEveryProblemOnce) {
    std::vector<ContentProblem> opened;
    ContentLibrary& library =
        ContentLibrary::attach(engine, ContentLibrary::open(fixture::fixtureFolder("bad"), opened));
    EXPECT_THAT(library.templatePaths(), ElementsAre("Broken/Syntax", "Loop/A", "Loop/B"));
    // Scenes come first, with a template's fault listed when a scene pulls it in, then templates
    // not yet covered. The loop gives two messages because it is reported in the file that closes
    // it: entered from Loop/A that is B.json, entered from Loop/B it is A.json. The syntax error
    // in Broken/Syntax is met by both routes but listed once.
    EXPECT_THAT(
        problemTexts(library.checkAll(engine)),
        ElementsAre(
            "scenes/Broken.json:3:80: objects[0].components[0].fields.level: expected a number, "
            "found \"high\"",
            "scenes/Broken.json:3:88: objects[0].components[0].fields.nope: Gauge has no field "
            "\"nope\" (its fields: level, count, label, lit, size, offset, tint, turn, next, sound, "
            "effect, serial, readings)",
            "scenes/Broken.json:4:81: objects[1].components[0].fields.target: no object at "
            "\"Missing/Object\"",
            "resources/Loop/B.json:1:56: object.children[0].template: template \"Loop/A\" includes "
            "itself (Loop/A -> Loop/B -> Loop/A)",
            "resources/Broken/Syntax.json:1:30: expected ',' or '}', found ']'",
            "scenes/Loops.json:1:56: objects[1].template: template \"Broken/Syntax\" cannot be loaded",
            "scenes/Loops.json:1:89: objects[2].template: no template \"Nowhere\" (looked for "
            "resources/Nowhere.json)",
            "scenes/Syntax.json:1:32: expected ',' or ']', found '}'",
            "resources/Loop/A.json:1:56: object.children[0].template: template \"Loop/B\" includes "
            "itself (Loop/B -> Loop/A -> Loop/B)"));
}

TEST_F(ContentTest, TheBuildFileIsCheckedToo) {
    const std::string folder = ::testing::TempDir() + "/eyrie-build-check";
    // Succeeds when the folder is left from an earlier run, and the stream below overwrites the
    // old file.
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before open() reads it.
    std::ofstream(folder + "/build.json")
        << R"({"scenes": ["A", "A", "../x"], "start": "B", "settings": {"n": 1}, "sceens": []})";
    std::vector<ContentProblem> problems;
    ContentLibrary::open(folder, problems);
    // The unknown key heads the list although it is last in the file, at column 68; the faults in
    // values follow in file order, at columns 18, 23, 41 and 64.
    EXPECT_THAT(
        problemTexts(problems),
        ElementsAre("build.json:1:68: sceens: unknown key \"sceens\" (the build has scenes, start, settings)",
                    "build.json:1:18: scenes[1]: scene \"A\" is listed twice",
                    "build.json:1:23: scenes[2]: expected a scene name, found \"../x\"",
                    "build.json:1:41: start: scene \"B\" is not in the build",
                    "build.json:1:64: settings.n: expected a text, found 1"));
}

}  // namespace
}  // namespace eyrie::testing
