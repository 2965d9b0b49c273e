// Checks that run once a file is built: they see references resolved and a template copy's values
// after the overrides that changed it, and report at the entry that set the values last.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content.h"
#include "tests/fuzz/scene_loader_input.h"

namespace eyrie::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A component whose reference content must set.
class Tether : public Component {
  public:
    Ref<Entity> anchor;
    void checkBuilt(std::vector<std::string>& problems) const {
        if (!anchor)
            problems.push_back("needs an anchor");
    }
    static void reflect(Reflector<Tether>& r) {
        r.field("anchor", &Tether::anchor);
        r.checkBuilt(&Tether::checkBuilt);
    }
};

// "T/Self": a boat tied to its own anchor, or, loose, to nothing.
const char* const kTiedBoat =
    R"({"object": {"name": "Boat", "components": [{"type": "Tether", "fields": {"anchor": "Boat/Anchor"}}],
        "children": [{"name": "Anchor"}]}})";
const char* const kLooseBoat = R"({"object": {"name": "Boat", "components": [{"type": "Tether"}]}})";

struct BuiltCheckCase {
    const char* what;
    const char* boat;   // the template "T/Self"
    std::string scene;  // copies it, or not
    std::vector<std::string> problems;
};

class BuiltCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture::registerContentFixtures(engine);
        TypeRegistry::global().add<Tether>("Tether");
        engine.assets().add(AssetKind::Template, "T/Self");
    }
    Engine engine{{.echoLog = false}};
};

const std::string kPost = R"({"name": "Post"})";

// (A plain table rather than a parameterised suite: those run after the fuzz replays, whose engine
// stays alive for the rest of the program.)
const BuiltCheckCase kCases[] = {
    BuiltCheckCase{
        "AReferenceToALaterObject",
        kLooseBoat,
        R"({"objects": [{"name": "Boat", "components": [{"type": "Tether", "fields": {"anchor": "Post"}}]}, )" +
            kPost + "]}",
        {}},
    BuiltCheckCase{
        "AnUnsetReference",
        kLooseBoat,
        R"({"objects": [{"name": "Boat", "components": [{"type": "Tether", "fields": {"anchor": null}}]}]})",
        {"scenes/T.json:1:46: objects[0].components[0]: Tether: needs an anchor"}},
    BuiltCheckCase{"ACopyTiedInItsTemplate", kTiedBoat, R"({"objects": [{"template": "T/Self"}]})", {}},
    BuiltCheckCase{"AnOverrideThatUnsetsIt",
                   kTiedBoat,
                   R"({"objects": [{"template": "T/Self", "overrides": [{"path": "",
                       "components": [{"type": "Tether", "fields": {"anchor": null}}]}]}]})",
                   {"scenes/T.json:2:39: objects[0].overrides[0].components[0]: Tether: needs an anchor"}},
    BuiltCheckCase{"ALooseTemplateCopiedAsItIs",
                   kLooseBoat,
                   R"({"objects": [{"template": "T/Self"}]})",
                   {"resources/T/Self.json:1:44: object.components[0]: Tether: needs an anchor"}},
    BuiltCheckCase{"ALooseTemplateTiedByTheScene",
                   kLooseBoat,
                   R"({"objects": [{"template": "T/Self", "overrides": [{"path": "",
                       "components": [{"type": "Tether", "fields": {"anchor": "Post"}}]}]}, )" +
                       kPost + "]}",
                   {}},
    // Once something else is wrong nothing is built, and the finished-file checks wait for a
    // file that builds.
    BuiltCheckCase{
        "AnotherProblemFirst",
        kLooseBoat,
        R"({"objects": [{"name": "Boat", "components": [{"type": "Tether"}, {"type": "Gauge", "fields": {"level": "x"}}]}]})",
        {"scenes/T.json:1:104: objects[0].components[1].fields.level: expected a number, found \"x\""}}};

TEST_F(BuiltCheckTest, ReportsWhatTheFinishedFileLeavesUnset) {
    for (const BuiltCheckCase& c : kCases) {
        SCOPED_TRACE(c.what);
        fuzz::InputTemplates templates(c.boat);
        std::vector<std::unique_ptr<Entity>> roots;
        std::vector<ContentProblem> problems;
        const bool built =
            ContentLibrary::buildSceneText("scenes/T.json", c.scene, engine, roots, problems, &templates);
        EXPECT_THAT(problemTexts(problems), ::testing::ContainerEq(c.problems));
        EXPECT_EQ(built, c.problems.empty());
        if (built) {
            const Tether* tether = roots.front()->get<Tether>();
            ASSERT_NE(tether, nullptr);
            EXPECT_TRUE(tether->anchor) << "the check saw the reference resolved, as the scene has it";
        }
    }
}

}  // namespace
}  // namespace eyrie::testing
