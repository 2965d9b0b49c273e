// Component types with a field of every reflected kind, for the content tests, the content
// benchmarks and the scene-loader fuzzer. registerContentFixtures() registers them (once per process)
// and adds the fixture assets to an engine's catalogue; registerFixtureTypes() only the types.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content.h"
#include "engine/core.h"

namespace eyrie::fixture {

// A plain struct rather than a component, used as the element of Panel's `route`. It is not added
// to the type registry, so reflect() gives its name itself.
struct Waypoint {
    std::string label;
    Vec3 offset{};
    Ref<Entity> marker;
    static void reflect(Reflector<Waypoint>& r) {
        r.named("Waypoint");
        r.field("label", &Waypoint::label);
        r.field("offset", &Waypoint::offset);
        r.field("marker", &Waypoint::marker);
    }
};

// The component with the wide spread of field kinds. Its defaults are mostly distinct from zero or
// empty where a test may want to tell an untouched field from one that was loaded.
class Gauge : public Component {
  public:
    float level = 1.5f;
    std::int32_t count = 0;
    std::string label = "start";
    bool lit = false;
    Vec2 size{};
    Vec3 offset{};
    Color tint{1, 1, 1, 1};
    Quat turn{1, 0, 0, 0};
    SceneName next;
    SoundAsset sound;
    TemplateAsset effect;
    // Left out of reflect(), so it is not reachable as a field; C++ code reads it to see which
    // scene Go() was given.
    std::string lastScene;

    // Clears only the level, to 0 and not to its default of 1.5; count and label stay as they are.
    void Reset() { level = 0; }
    void Add(std::int32_t n) { count += n; }
    void Rename(std::string text) { label = std::move(text); }
    void Go(const SceneName& scene) { lastScene = scene.name; }
    // Stores whatever it gets, just as Rename does. The limit to two settings lives in
    // TuneProblem, so a direct call from C++ bypasses it.
    void Tune(std::string setting) { label = std::move(setting); }
    void Place(float newLevel, std::int32_t newCount) {
        level = newLevel;
        count = newCount;
    }
    // Tune takes only the two settings a gauge has.
    static std::optional<std::string> TuneProblem(std::string_view setting) {
        // An empty optional means the setting is accepted, otherwise the text says why not: "mid"
        // gives "mid" in quotes followed by "is not a setting (low or high)". The match is exact,
        // so "Low" is refused too.
        if (setting == "low" || setting == "high")
            return std::nullopt;
        return "\"" + std::string(setting) + "\" is not a setting (low or high)";
    }

    // The quoted names are the ones scene text uses. Renaming one here also means changing the
    // text that generatedScene() writes and any content that names it.
    static void reflect(Reflector<Gauge>& r) {
        r.field("level", &Gauge::level);
        r.field("count", &Gauge::count);
        r.field("label", &Gauge::label);
        r.field("lit", &Gauge::lit);
        r.field("size", &Gauge::size);
        r.field("offset", &Gauge::offset);
        r.field("tint", &Gauge::tint);
        r.field("turn", &Gauge::turn);
        r.field("next", &Gauge::next);
        r.field("sound", &Gauge::sound);
        r.field("effect", &Gauge::effect);
        r.method("Reset", &Gauge::Reset);
        r.method("Add", &Gauge::Add);
        r.method("Rename", &Gauge::Rename);
        r.method("Go", &Gauge::Go);
        // The only method registered with a check beside it, which lets an argument be judged
        // without calling Tune.
        r.method("Tune", &Gauge::Tune, &Gauge::TuneProblem);
        r.method("Place", &Gauge::Place);
        r.readOnly("serial", &Gauge::serial);
        // A value computed on request with no member behind it: a fresh gauge gives [0, 7], and
        // after Add(3) it gives [3, 7].
        r.view<std::vector<std::int32_t>>("readings", [](const Gauge& g) {
            return std::vector<std::int32_t>{g.count, g.serial};
        });
    }

  private:
    std::int32_t serial = 7;  // read, never written
};

// Covers what Gauge does not: references to an entity and to a component, lists of structs,
// numbers and references, an event, and a shared instance.
class Panel : public Component {
  public:
    static inline RunStatic<Ref<Panel>> instance;
    Ref<Entity> target;
    Ref<Gauge> gauge;
    std::vector<Waypoint> route;
    std::vector<std::int32_t> numbers;
    std::vector<Ref<Entity>> marks;
    Event onPress;
    std::int32_t pings = 0;

    // Each new panel replaces the one before, so with several in a scene `instance` refers to the
    // last one created.
    void onCreate() override { instance = this; }
    // Counts its calls, so a test can tell how often an event reached it.
    void Ping() { ++pings; }

    static void reflect(Reflector<Panel>& r) {
        r.field("target", &Panel::target);
        r.field("gauge", &Panel::gauge);
        r.field("route", &Panel::route);
        r.field("numbers", &Panel::numbers);
        r.field("marks", &Panel::marks);
        r.field("onPress", &Panel::onPress);
        r.field("pings", &Panel::pings);
        r.method("Ping", &Panel::Ping);
        r.instance(&Panel::instance);
    }
};

inline void registerFixtureTypes() {
    TypeRegistry::global().add<Gauge>("Gauge");
    TypeRegistry::global().add<Panel>("Panel");
}

// The types go into the process-wide registry, but the two sounds only into this engine's
// catalogue, so each new engine needs them added again.
inline void registerContentFixtures(Engine& engine) {
    registerFixtureTypes();
    engine.assets().add(AssetKind::Sound, "click");
    engine.assets().add(AssetKind::Sound, "chime");
}

#ifdef EYRIE_SOURCE_DIR
// Where the fixture content folders live (tests/engine/content/fixtures/<name>).
inline std::string fixtureFolder(const std::string& name) {
    return std::string(EYRIE_SOURCE_DIR) + "/tests/engine/content/fixtures/" + name;
}
#endif

// A scene document of `roots` top objects with `childrenEach` children each. Every object holds four
// components with four fields each, as a typical scene's components have: numbers, texts, a vector,
// a colour, references to objects and components, a list and a configured call (loading benchmarks).
inline std::string generatedScene(int roots, int childrenEach) {
    // `path` is the object's own path and `sibling` the object its panels target. The gauge
    // reference and the Add call both point back to `path`, where a Gauge is present. Names go
    // into the JSON unescaped, which works because the generated ones hold only letters, digits,
    // spaces and slashes.
    auto components = [](const std::string& path, const std::string& sibling) {
        const std::string gauge =
            R"({"type": "Gauge", "fields": {"level": 2.5, "label": "g", "offset": [1, 2, 3], "tint": "#336699"}})";
        const std::string panel = R"({"type": "Panel", "fields": {"target": ")" + sibling +
                                  R"(", "gauge": ")" + path +
                                  R"(", "numbers": [1, 2, 3], "onPress": [{"target": ")" + path +
                                  R"(", "component": "Gauge", "method": "Add", "argument": 1}]}})";
        return "[" + gauge + ", " + panel + ", " + gauge + ", " + panel + "]";
    };
    std::string text = "{\"objects\": [\n";
    // Gives roots * (1 + childrenEach) objects: 2 roots with 3 children each make 8 objects and 32
    // components. A comma goes before each entry but the first, so zero roots or children still
    // leave a valid empty list.
    for (int r = 0; r < roots; ++r) {
        const std::string root = "Root " + std::to_string(r);
        text += (r ? ",\n" : "") + std::string("{\"name\": \"") + root + "\", \"position\": [" +
                std::to_string(r) + ", 0, 0], \"components\": " + components(root, root) +
                ", \"children\": [";
        for (int c = 0; c < childrenEach; ++c) {
            // References need the full path, such as "Root 0/Child 1", while the name written
            // below is only the last part. Children target their root, so the references cross
            // between objects.
            const std::string child = root + "/Child " + std::to_string(c);
            text += (c ? ",\n" : "\n") + std::string("{\"name\": \"Child ") + std::to_string(c) +
                    "\", \"components\": " + components(child, root) + "}";
        }
        text += "]}";
    }
    return text + "\n]}\n";
}

}  // namespace eyrie::fixture
