// The inspector's listing of an object: components in order with their fields' types and current
// values, lists, records and events opened into children.
#include <gtest/gtest.h>

#include "engine/core.h"

namespace eyrie::testing {
namespace {

// A plain record rather than a component: it is listed only as an item of a list, under the name
// given to named(), as in "list of Waypoint".
struct Waypoint {
    std::string label;
    Vec2 at;
    static void reflect(Reflector<Waypoint>& r) {
        r.named("Waypoint");
        r.field("label", &Waypoint::label);
        r.field("at", &Waypoint::at);
    }
};

// One field for each of several value kinds. The defaults double as the expected listing, so
// changing one means changing the expected lines too.
struct Beacon : Component {
    float range = 2.5f;
    // Holds quotes so that the test can see them escaped in the listing.
    std::string caption = "say \"hi\"";
    // Stored as a quaternion but expected back as the angles (0, 90, 0).
    Quat heading = quatFromEuler({0, 90, 0});
    Color glow{1, 0.5f, 0, 1};
    SoundAsset chime{"click"};
    static void reflect(Reflector<Beacon>& r) {
        r.field("range", &Beacon::range);
        r.field("caption", &Beacon::caption);
        r.field("heading", &Beacon::heading);
        r.field("glow", &Beacon::glow);
        r.field("chime", &Beacon::chime);
    }
};

// Covers what opens into children or points elsewhere: a list of records, two references and an
// event.
struct Route : Component {
    std::vector<Waypoint> stops{{"gate", {1, 2}}, {"peak", {3, 4}}};
    Ref<Entity> target;
    Ref<Beacon> beacon;
    Event arrived;
    static void reflect(Reflector<Route>& r) {
        r.field("stops", &Route::stops);
        r.field("target", &Route::target);
        r.field("beacon", &Route::beacon);
        r.field("arrived", &Route::arrived);
        // Computed from stops whenever it is read, with no stored field behind it, so it drops
        // from 2 to 1 once the list is shortened.
        r.property<std::int32_t>(
            "stopCount", [](const Route& route) { return static_cast<std::int32_t>(route.stops.size()); },
            nullptr);
    }
};

// Left out of the type registry on purpose, to show how the inspector lists a component it has no
// description for.
struct Unlisted : Component {};

// One field as "name: type = value", children indented below it.
void flatten(const InspectedField& field, const std::string& indent, std::vector<std::string>& out) {
    // The parent goes in before its children, each level two spaces further in. A record has no
    // value of its own, so its line ends in "= " with a trailing space that the expected lines
    // must keep.
    out.push_back(indent + field.name + ": " + field.type + " = " + field.value);
    for (const InspectedField& child : field.children)
        flatten(child, indent + "  ", out);
}

std::vector<std::string> lines(const InspectedComponent& component) {
    std::vector<std::string> out;
    for (const InspectedField& field : component.fields)
        flatten(field, "", out);
    return out;
}

// Builds one small scene: Tower with a Beacon under Canvas, and Scout with a Route that refers to
// both.
class Inspector : public ::testing::Test {
  protected:
    // Runs anew for each test, so the same names are added to the global registry several times in
    // one program run.
    Inspector() {
        TypeRegistry::global().add<Beacon>("Beacon");
        TypeRegistry::global().add<Route>("Route");
        Entity& canvas = engine.createEntity("Canvas");
        tower = &engine.createEntity("Tower", &canvas);
        beacon = &tower->add<Beacon>();
        object = &engine.createEntity("Scout");
        route = &object->add<Route>();
        object->add<Unlisted>();
        route->target = tower;
        route->beacon = beacon;
        // The three calls cover three ways to name a receiver: a component on an entity, a
        // script's instance without any entity, and the entity itself. They are listed as
        // Canvas/Tower:Beacon.Flash(3), AudioScript.instance.PlayClickSound and
        // Canvas/Tower.setActive(false); the second has no argument and so gets no parentheses.
        route->arrived.calls.push_back(BoundCall{tower, "Canvas/Tower", "Beacon", "", "Flash", Value(3)});
        route->arrived.calls.push_back(BoundCall{{}, "", "", "AudioScript", "PlayClickSound", {}});
        route->arrived.calls.push_back(BoundCall{tower, "Canvas/Tower", "", "", "setActive", Value(false)});
    }

    Engine engine{{.echoLog = false}};
    // These point at objects living in the engine, so they must not be used once their entity has
    // been destroyed.
    Entity* tower = nullptr;
    Beacon* beacon = nullptr;
    Entity* object = nullptr;
    Route* route = nullptr;
};

TEST_F(Inspector, ScalarsShowTheirTypeAndFormattedValue) {
    // A disabled component must stay in the listing, only marked as not enabled.
    beacon->setEnabled(false);
    const auto components = inspect(*tower);
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].type, "Beacon");
    EXPECT_FALSE(components[0].enabled);
    EXPECT_EQ(lines(components[0]), (std::vector<std::string>{
                                        "range: float = 2.5",
                                        "caption: text = \"say \\\"hi\\\"\"",
                                        "heading: rotation = (0, 90, 0)",
                                        "glow: Color = (1, 0.5, 0, 1)",
                                        "chime: sound name = \"click\"",
                                    }));
}

TEST_F(Inspector, ListsRecordsEventsAndReferencesOpenIntoChildren) {
    const auto components = inspect(*object);
    // Fatal because both entries are indexed below. They come in the order in which the
    // constructor added them.
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].type, "Route");
    EXPECT_TRUE(components[0].enabled);
    EXPECT_EQ(lines(components[0]), (std::vector<std::string>{
                                        "stops: list of Waypoint = 2 items",
                                        "  [0]: Waypoint = ",
                                        "    label: text = \"gate\"",
                                        "    at: Vec2 = (1, 2)",
                                        "  [1]: Waypoint = ",
                                        "    label: text = \"peak\"",
                                        "    at: Vec2 = (3, 4)",
                                        "target: Ref<Entity> = Canvas/Tower",
                                        "beacon: Ref<Beacon> = Canvas/Tower",
                                        "arrived: event = 3 calls",
                                        "  [0]: call = Canvas/Tower:Beacon.Flash(3)",
                                        "  [1]: call = AudioScript.instance.PlayClickSound",
                                        "  [2]: call = Canvas/Tower.setActive(false)",
                                        "stopCount: int = 2",
                                    }));
    // A component without a registered type is listed by place only.
    EXPECT_EQ(components[1].type, "(unregistered)");
    EXPECT_TRUE(components[1].fields.empty());
}

TEST_F(Inspector, ShowsValuesAsTheyAreNow) {
    // Leaves a single stop, which also checks the singular "1 item".
    route->stops.resize(1);
    route->arrived.calls.clear();
    // The two references become null in different ways: this one is cleared by hand, while target
    // still refers to Tower and must read as null after the entity is gone.
    route->beacon = nullptr;
    engine.destroy(*tower);
    // Gives the engine a frame to carry out the destruction before the listing is taken.
    engine.runFrames(1);
    const auto fields = lines(inspect(*object)[0]);
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "stops: list of Waypoint = 1 item",
                          "  [0]: Waypoint = ",
                          "    label: text = \"gate\"",
                          "    at: Vec2 = (1, 2)",
                          "target: Ref<Entity> = null",
                          "beacon: Ref<Beacon> = null",
                          "arrived: event = 0 calls",
                          "stopCount: int = 1",
                      }));
}

}  // namespace
}  // namespace eyrie::testing
