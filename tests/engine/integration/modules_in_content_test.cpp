// The engine modules together, as the game uses them: a scene written in the content format with
// real sounds and clips from content/, a music fade, a message fading in through a state machine,
// a button bound in content, and a trigger volume.
#include <gtest/gtest.h>

#include "app/engine_modules.h"
#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/ui.h"

namespace eyrie::testing {
namespace {

// Counts trigger enters, as a checkpoint course would.
struct RingCounter : Component {
    // Raised once for each enter event with a tagged collider, not for each frame of overlap.
    std::int32_t passed = 0;
    void onTriggerEnter(Collider& other) override {
        if (other.entity().compareTag("Checkpoint"))
            ++passed;
    }
    // Names the field for the engine's reflection, as the component types that take fields from
    // content need.
    static void reflect(Reflector<RingCounter>& r) { r.field("passed", &RingCounter::passed); }
};

// The tests depend on names in this text: object paths such as "Canvas/Message", the "show"
// trigger and the "Checkpoint" tag. The message starts at alpha 0 in a state without a clip, so it
// stays unseen until the trigger is set. The eagle starts 20 units in front of the ring, at the
// same x and y.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Music", "components": [
        { "type": "SoundSource", "fields": { "clip": "music-menu", "loop": true, "group": "music",
                                            "playOnActivate": true } },
        { "type": "ClipAnimation", "fields": { "clips": ["FadeInMusic", "FadeOutMusic"],
                                              "clip": "FadeInMusic" } } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Message", "components": [
            { "type": "UiRect", "fields": { "size": [800, 120] } },
            { "type": "UiGroup", "fields": { "alpha": 0 } },
            { "type": "Label", "fields": { "text": "Find the feathers!" } },
            { "type": "Animator", "fields": {
                "parameters": [ { "name": "show", "type": "trigger" } ],
                "states": [ { "name": "Hidden", "length": 1 }, { "name": "FadeIn_Text", "clip": "FadeIn_Text" } ],
                "transitions": [ { "from": "Hidden", "to": "FadeIn_Text",
                                   "conditions": [ { "parameter": "show", "value": true } ] } ] } } ] },
        { "name": "Mute", "components": [
            { "type": "UiRect", "fields": { "anchoredPosition": [0, -300], "size": [300, 100] } },
            { "type": "Image" },
            { "type": "Button", "fields": { "onClick": [
                { "target": "Music", "component": "SoundSource", "method": "Stop" } ] } } ] } ] },
    { "name": "Eagle", "position": [0, 50, -20], "components": [
        { "type": "Body", "fields": { "isKinematic": true } },
        { "type": "SphereCollider", "fields": { "isTrigger": true, "radius": 1 } },
        { "type": "RingCounter" } ] },
    { "name": "Ring", "tag": "Checkpoint", "position": [0, 50, 0], "components": [
        { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [10, 10, 1] } } ] }
  ]
})";

class ModulesInContent : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order matters: the scene text names RingCounter and the clips and sounds from
        // content/, so the type and the module content must be there before loadSceneNow() builds
        // it.
        TypeRegistry::global().add<RingCounter>("RingCounter");
        app::prepareEngine(engine, AudioOutput::Silent);
        std::vector<ContentProblem> problems;
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // after a successful load.
        ASSERT_TRUE(app::loadModuleContent(engine, EYRIE_SOURCE_DIR "/content", problems))
            << problemTexts(problems).front();
        // The callback runs when the scene is loaded. It builds the entities from the text and
        // turns the content problems into the plain strings that loadSceneNow() hands back.
        engine.registerScene("Sandbox", [](Engine& e, auto& roots, std::vector<std::string>& errors) {
            std::vector<ContentProblem> found;
            const bool built = ContentLibrary::buildSceneText("scenes/Sandbox.json", kScene, e, roots, found);
            errors = problemTexts(found);
            return built;
        });
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.loadSceneNow("Sandbox", &errors)) << errors.front();
    }

    // Both results are dereferenced without a check, so the path must exist in the scene and its
    // entity must carry a T.
    template <class T>
    T& on(const char* path) {
        return *engine.findByPath(path)->get<T>();
    }

    // GoogleTest makes a new fixture for each test, so volumes, states and counts start afresh.
    Engine engine{{.echoLog = false}};
};

TEST_F(ModulesInContent, MusicFadesInAlongItsClipAndTheBoundButtonStopsIt) {
    auto& music = on<SoundSource>("Music");
    engine.runSeconds(1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.volume, 0.5f, 0.02f);  // FadeInMusic: 0 to 1 over 2 s
    // At 2.5 s the two second clip is over, and the volume must stay at its last value.
    engine.runSeconds(1.5);
    EXPECT_FLOAT_EQ(music.volume, 1.0f);

    std::string whyNot;
    // The click goes through the onClick entry in the scene text, which calls Stop on the Music
    // object's source, so this also checks that the binding was resolved.
    ASSERT_TRUE(UiSystem::of(engine)->click(on<Button>("Canvas/Mute"), &whyNot)) << whyNot;
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(ModulesInContent, MessageFadesInOnceWhenItsTriggerIsSet) {
    auto& message = on<UiGroup>("Canvas/Message");
    auto& animator = on<Animator>("Canvas/Message");
    // Without the trigger the animator must stay in Hidden, however many frames pass.
    engine.runFrames(5);
    EXPECT_EQ(animator.currentState(0), "Hidden");
    animator.SetTrigger("show");
    // A quarter second is half of the clip, hence alpha 0.5. The tolerance of 0.05 stands for
    // 0.025 s of play, which leaves room for the transition's own frame.
    engine.runSeconds(0.25);
    EXPECT_EQ(animator.currentState(0), "FadeIn_Text");
    EXPECT_NEAR(message.alpha, 0.5f, 0.05f);  // FadeIn_Text: 0 to 1 over 0.5 s
    engine.runSeconds(1);
    EXPECT_FLOAT_EQ(message.alpha, 1.0f);
    EXPECT_EQ(on<Label>("Canvas/Message").text, "Find the feathers!");
}

// The eagle moves from z -20 to 40 in steps of 1. Its sphere of radius 1 meets the box, which
// spans z -0.5 to 0.5, at -1, 0 and 1, so the overlap lasts several frames and must still count as
// one enter.
TEST_F(ModulesInContent, EagleMovedThroughTheRingEntersItOnce) {
    Entity& eagle = *engine.findByPath("Eagle");
    for (int i = 0; i < 60; ++i) {
        eagle.transform().translate({0, 0, 1}, Space::World);
        engine.frame();
    }
    EXPECT_EQ(eagle.get<RingCounter>()->passed, 1);
}

// Fields that agree with their own type but not with each other are content problems, named where
// they are written.
TEST(ModuleContentChecks, ComponentsReportFieldsThatDoNotFitTogether) {
    struct Case {
        const char* component;
        const char* problem;
    };
    // Each text is valid JSON with known field names, and only the relation between values is
    // wrong. "Catch" does not match the parameter "catch", so names are case-sensitive, while the
    // "Any" in the same case is accepted although no state has that name.
    const Case cases[] = {
        {R"({"type": "Animator", "fields": {"states": [{"name": "Glide"}],
             "transitions": [{"from": "Glide", "to": "Flap"}]}})",
         "Animator: transitions[0].to names no state: \"Flap\""},
        {R"({"type": "Animator", "fields": {"states": [{"name": "Glide"}], "parameters": [{"name": "catch"}],
             "transitions": [{"from": "Any", "to": "Glide", "conditions": [{"parameter": "Catch"}]}]}})",
         "Animator: transitions[0].conditions[0].parameter names no parameter: \"Catch\""},
        {R"({"type": "Animator", "fields": {"parameters": [{"name": "go", "type": "flag"}]}})",
         "Animator: parameters[0].type is \"flag\""},
        {R"({"type": "SoundSource", "fields": {"group": "voices"}})",
         "SoundSource: group is \"voices\"; a source plays in \"effects\" or \"music\""},
    };
    Engine engine{{.echoLog = false}};
    app::prepareEngine(engine, AudioOutput::Silent);
    for (const Case& c : cases) {
        // The component is placed alone in a single object, so the expected location is
        // objects[0].components[0] in every case.
        const std::string text =
            std::string(R"({"objects": [{"name": "Eagle", "components": [)") + c.component + "]}]}";
        std::vector<std::unique_ptr<Entity>> roots;
        std::vector<ContentProblem> problems;
        EXPECT_FALSE(ContentLibrary::buildSceneText("scenes/Bad.json", text, engine, roots, problems));
        // Exactly one problem is wanted, so a mistake must not set off further reports. ASSERT
        // also guards the problems[0] below.
        ASSERT_EQ(problems.size(), 1u) << c.component;
        // A substring is searched for, so the full text may carry more around the location and
        // message.
        EXPECT_NE(problems[0].text().find(std::string("objects[0].components[0]: ") + c.problem),
                  std::string::npos)
            << problems[0].text();
    }
}

}  // namespace
}  // namespace eyrie::testing
