#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <sstream>
#include <string>

#include "engine/render/font_cache.h"
#include "engine/render/inspector_overlay.h"
#include "engine/ui.h"

namespace eyrie::testing {
namespace {

// Draws the inspector in a headless ImGui frame and reads back its text: ImGui's text log (sent to a
// clipboard hook) opens every tree node it passes and indents each line by its tree depth.
class InspectorTest : public ::testing::Test {
  protected:
    InspectorTest() {
        context_ = ImGui::CreateContext(&fonts.atlas());
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().ClipboardUserData = &logged_;
        ImGui::GetIO().SetClipboardTextFn = [](void* logged, const char* text) {
            *static_cast<std::string*>(logged) = text;
        };
        engine.registerScene("Menu", [](Engine&, auto&, auto&) { return true; });
        engine.loadSceneNow("Menu");
        Entity& canvas = engine.createEntity("Canvas");
        canvas.add<Canvas>();
        Entity& panel = engine.createEntity("Panel", &canvas);
        panel.add<UiRect>();
        play = &engine.createEntity("PlayButton", &panel);
        play->add<UiRect>();
        Label& label = play->add<Label>();
        label.text = "Play";
        label.fontSize = 42;
        play->add<Button>().setEnabled(false);
        panel.setActive(false);
        engine.createEntity("Eagle").transform().setPosition({1, 2, 3});
    }
    ~InspectorTest() override { ImGui::DestroyContext(context_); }

    // One frame with the inspector drawn; returns the logged text.
    std::string drawFrame() {
        fonts.want(FontCache::kToolPixels, false, true);
        fonts.want(FontCache::kToolPixels, true, true);
        fonts.prepare();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {1280, 720};
        io.DeltaTime = 1.f / 60;
        io.FontDefault = fonts.font(FontCache::kToolPixels, false);
        ImGui::NewFrame();
        logged_.clear();
        ImGui::LogToClipboard(16);
        inspector.draw(engine);
        ImGui::LogFinish();
        ImGui::Render();
        return logged_;
    }

    static std::size_t indentOf(const std::string& text, const std::string& name) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(name);
            if (at != std::string::npos && line.find_first_not_of(" >") == at)  // "> " marks a node
                return at;
        }
        return std::string::npos;
    }

    Engine engine{{.echoLog = false}};
    UiSystem& ui = installUi(engine);
    FontCache fonts;
    InspectorOverlay inspector;
    Entity* play = nullptr;

  private:
    ImGuiContext* context_ = nullptr;
    std::string logged_;
};

TEST_F(InspectorTest, ListsTheSceneTreeNestedAndThePickedEntitysFields) {
    inspector.setOpen(true);
    inspector.pick(play);
    const std::string text = drawFrame();
    EXPECT_NE(text.find("Scene: Menu"), std::string::npos) << text;
    const std::size_t canvas = indentOf(text, "Canvas"), panel = indentOf(text, "Panel"),
                      button = indentOf(text, "PlayButton"), eagle = indentOf(text, "Eagle");
    ASSERT_NE(canvas, std::string::npos) << text;
    ASSERT_NE(panel, std::string::npos) << text;
    ASSERT_NE(button, std::string::npos) << text;
    ASSERT_NE(eagle, std::string::npos) << text;
    EXPECT_LT(canvas, panel);  // children nested under their parents
    EXPECT_LT(panel, button);
    EXPECT_EQ(canvas, eagle);  // both roots

    // The picked entity: tag, flags, and each component's fields with live values.
    for (const char* expected : {"Tag: Untagged", "Canvas/Panel/PlayButton", "(a parent is inactive)",
                                 "Label", "fontSize", "42", "\"Play\"", "Button  (disabled)", "onClick"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_NE(ImGui::FindWindowByName("Inspector"), nullptr);
}

TEST_F(InspectorTest, ClosedOrWithNothingPickedItDrawsAccordingly) {
    const std::string closed = drawFrame();
    EXPECT_EQ(closed.find("Scene:"), std::string::npos);
    EXPECT_EQ(ImGui::FindWindowByName("Inspector"), nullptr);

    inspector.setOpen(true);
    inspector.pick(play);
    engine.destroy(*play);
    engine.frame();  // the picked entity is gone
    EXPECT_EQ(inspector.picked(), nullptr);
    const std::string text = drawFrame();
    EXPECT_NE(text.find("Pick an entity"), std::string::npos) << text;
    EXPECT_EQ(text.find("PlayButton"), std::string::npos) << text;
}

// The tree fills the window while nothing is picked; with a pick, a short tree takes only its rows
// and a long one its share, the details the rest.
TEST_F(InspectorTest, TheTreeUsesTheHeightItHas) {
    auto treeHeight = [] {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            if (std::string(w->Name).find("hierarchy") != std::string::npos && w->WasActive)
                return w->Size.y;
        }
        return 0.f;
    };
    const float window = 720 - 20;
    inspector.setOpen(true);
    drawFrame();
    drawFrame();
    EXPECT_GT(treeHeight(), 0.85f * window);

    inspector.pick(play);
    drawFrame();
    drawFrame();
    EXPECT_LT(treeHeight(), 0.3f * window);  // four rows

    for (int i = 0; i < 300; ++i)
        engine.createEntity("Rock " + std::to_string(i));
    drawFrame();
    drawFrame();
    EXPECT_GT(treeHeight(), 0.4f * window);
    EXPECT_LT(treeHeight(), 0.6f * window);
}

}  // namespace
}  // namespace eyrie::testing
