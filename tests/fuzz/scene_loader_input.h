// One input of the scene-loader fuzzer, also replayed by the tests for every kept regression case:
// the text is loaded as a scene (and may copy the built-in templates, or itself as "T/Self"); when
// it builds, the scene goes live, runs two frames and raises every configured event.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/content.h"
#include "tests/support/content_fixture.h"

namespace eyrie::fuzz {

// Loads one text as a scene in an engine that lives across inputs, with InputTemplates answering
// the template lookups made during the build. loadSceneInput puts the text in a static, the
// registered scene builder reads it from there, and a successful build goes on to frames and panel
// events. Because the engine is shared, a call ends by loading another scene and clearing the log.
class InputTemplates : public content::TemplateSource {
  public:
    explicit InputTemplates(std::string_view input) {
        add("T/Popup",
            R"({"object": {"name": "Popup", "components": [{"type": "Panel", "fields": {"target": "Popup/Text",
            "gauge": "Popup/Text"}}], "children": [{"name": "Text", "components": [{"type": "Gauge"}]}]}})");
        // Names itself as its own child, so expanding it would not end unless the loader notices
        // the cycle.
        add("T/Loop", R"({"object": {"name": "L", "children": [{"template": "T/Loop"}]}})");
        add("T/Self", input);
    }

    // Returns a pointer into documents_, valid while this object lives. An unknown path sets just
    // the reason; a document that failed to parse also adds a problem with its position.
    const json::Value* templateDocument(const std::string& path, std::string& file, std::string& reason,
                                        std::vector<ContentProblem>& problems) override {
        auto it = documents_.find(path);
        if (it == documents_.end()) {
            reason = "no template \"" + path + "\"";
            return nullptr;
        }
        // Set before the parse check, so that the problem below can name the file.
        file = "resources/" + path + ".json";
        if (!it->second.value) {
            problems.push_back(ContentProblem{file, it->second.error.position, "", it->second.error.message});
            reason = "template \"" + path + "\" cannot be loaded";
            return nullptr;
        }
        return &*it->second.value;
    }

  private:
    // An empty value means that parsing failed, and error then says why.
    struct Document {
        std::optional<json::Value> value;
        json::ParseError error;
    };
    void add(const std::string& path, std::string_view text) {
        auto parsed = json::parse(text);
        Document doc;
        if (auto* value = std::get_if<json::Value>(&parsed))
            doc.value = std::move(*value);
        else
            doc.error = std::get<json::ParseError>(parsed);
        documents_.emplace(path, std::move(doc));
    }
    std::map<std::string, Document> documents_;
};

// Loads the input; returns whether it built. Never crashes, whatever the input.
inline bool loadSceneInput(std::string_view input) {
    // The lambda runs on the first call alone; later inputs reuse the engine with its fixtures,
    // assets and scenes.
    static Engine* engine = [] {
        static Engine e{{.echoLog = false}};
        fixture::registerContentFixtures(e);
        for (const char* path : {"T/Popup", "T/Loop", "T/Self"})
            e.assets().add(AssetKind::Template, path);
        for (const char* scene : {"Empty", "Other"}) {
            e.registerScene(scene, [](Engine&, std::vector<std::unique_ptr<Entity>>&,
                                      std::vector<std::string>&) { return true; });
        }
        return &e;
    }();
    // The builder is registered once but must see each new text, so it reads this static. The view
    // is good just for the call that set it, since the caller owns the bytes.
    static std::string_view current;
    static bool registered = false;
    if (!registered) {
        engine->registerScene("Fuzz", [](Engine& e, std::vector<std::unique_ptr<Entity>>& roots,
                                         std::vector<std::string>& errors) {
            InputTemplates templates(current);
            std::vector<ContentProblem> problems;
            const bool built =
                ContentLibrary::buildSceneText("scenes/Fuzz.json", current, e, roots, problems, &templates);
            for (const ContentProblem& p : problems)
                errors.push_back(p.text());
            return built;
        });
        registered = true;
    }
    current = input;
    std::vector<std::string> errors;
    const bool built = engine->loadSceneNow("Fuzz", &errors);
    if (built) {
        engine->runFrames(2);
        for (fixture::Panel* panel : engine->findAll<fixture::Panel>(true))
            panel->onPress.raise();
        engine->frame();
    }
    // Reached after a failed build too, so that the next input starts with neither this scene nor
    // its log lines.
    engine->loadSceneNow("Empty");
    engine->log().clear();
    return built;
}

}  // namespace eyrie::fuzz
