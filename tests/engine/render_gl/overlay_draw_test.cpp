// The overlay drawn for real: pixels read back from a GL window (or an off-screen framebuffer for the
// preview pictures written next to the build).
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui.h"
#include "engine/render/inspector_overlay.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/overlay_renderer.h"
#include "engine/ui.h"
#include "tests/support/gl_fixture.h"

namespace eyrie::testing {
namespace {

struct GuiPanel : Component {
    void onGui() override {
        gui::skin().button.fontSize = 0;
        gui::button({200, 20, 100, 40}, "Tap");
    }
};

class OverlayGlTest : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        engine = std::make_unique<Engine>(EngineSettings{.echoLog = false});
        engine->setScreenSize({kWidth, kHeight});
        installUi(*engine);
        installGui(*engine);
        overlay = std::make_unique<OverlayRenderer>();
    }
    void TearDown() override {
        overlay.reset();  // its GL objects go while the context is still there
        engine.reset();
        GlFixture::TearDown();
    }

    Entity& canvas(const Vec2& reference = {kWidth, kHeight}) {
        Entity& e = engine->createEntity("Canvas");
        e.add<Canvas>().referenceResolution = reference;
        return e;
    }
    // By lower-left corner and size in reference units from the canvas' bottom-left.
    Entity& element(const std::string& name, Entity& parent, const Vec2& min, const Vec2& size) {
        Entity& e = engine->createEntity(name, &parent);
        UiRect& r = e.add<UiRect>();
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.size = size;
        r.anchoredPosition = min;
        return e;
    }
    // Clears to black and draws the overlay over it.
    void draw(int width = kWidth, int height = kHeight) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);  // as the scene renderer leaves it
        overlay->beginFrame(*engine, nullptr, width, height, 1.0 / 60, {});
        overlay->endFrame();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Pixels of the top-left rect [x0, x1) x [y0, y1) for which `match` holds.
    template <class Match>
    int count(int x0, int y0, int x1, int y1, Match match) const {
        std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = &rgba[(std::size_t(kHeight - 1 - y) * kWidth + x) * 4];
                n += match(Pixel{p[0], p[1], p[2], p[3]}) ? 1 : 0;
            }
        }
        return n;
    }
    static bool black(Pixel p) { return p.r == 0 && p.g == 0 && p.b == 0; }
    // Draws the overlay at each size into an off-screen picture written to the build folder.
    void writePreviews(const std::string& name,
                       const std::vector<std::pair<int, int>>& sizes = {{1280, 720}, {640, 360}});

    std::unique_ptr<Engine> engine;
    std::unique_ptr<OverlayRenderer> overlay;
};

TEST_F(OverlayGlTest, ImageFillsItsRectAndNothingElse) {
    Entity& c = canvas();
    element("Panel", c, {20, 30}, {100, 50}).add<Image>().colour = {1, 0, 0, 1};  // top-left y 160..210
    draw();
    const auto red = [](Pixel p) { return p.r == 255 && p.g == 0 && p.b == 0; };
    EXPECT_EQ(count(20, 160, 120, 210, red), 100 * 50);
    EXPECT_EQ(count(0, 0, kWidth, kHeight, red), 100 * 50);
}

TEST_F(OverlayGlTest, LabelTextAppearsInItsRectInItsColour) {
    Entity& c = canvas();
    Label& label = element("Title", c, {10, 140}, {300, 60}).add<Label>();  // top-left y 40..100
    label.text = "EYRIE";
    label.fontSize = 40;
    label.bold = true;
    label.colour = {0, 1, 0, 1};
    draw();
    const auto green = [](Pixel p) { return p.g > 200 && p.r < 40 && p.b < 40; };
    const auto lit = [](Pixel p) { return !black(p); };
    // Solid strokes of the bold capitals, in the label's colour, and no ink outside the rect.
    EXPECT_GT(count(10, 40, 310, 100, green), 800);
    EXPECT_EQ(count(10, 40, 310, 100, lit), count(0, 0, kWidth, kHeight, lit));
    // Every lit pixel is a shade of the label's green (edges blend it with the black behind).
    EXPECT_EQ(count(0, 0, kWidth, kHeight, [](Pixel p) { return p.r > 8 || p.b > 8; }), 0);
}

TEST_F(OverlayGlTest, GuiButtonIsDrawnAtItsTopLeftRect) {
    engine->createEntity("Panel").add<GuiPanel>();
    engine->frame();
    draw();
    // The box spans x 200..300 and y 20..60 from the top; around it the screen stays black.
    const auto lit = [](Pixel p) { return !black(p); };
    EXPECT_EQ(count(203, 23, 297, 30, lit), 94 * 7);  // box fill above the caption
    EXPECT_EQ(count(0, 0, kWidth, 18, lit), 0);
    EXPECT_EQ(count(0, 62, kWidth, kHeight, lit), 0);
    EXPECT_EQ(count(0, 0, 198, kHeight, lit), 0);
    // The caption is lighter than the box.
    EXPECT_GT(count(200, 20, 300, 60, [](Pixel p) { return p.r > 150; }), 20);
}

TEST_F(OverlayGlTest, AlphaZeroDrawsNothingAndTexturePixelsShowStretched) {
    Entity& c = canvas();
    Entity& panel = element("Panel", c, {0, 0}, {kWidth, kHeight});
    panel.add<UiGroup>().alpha = 0;
    panel.add<Image>().sprite.name = "star";
    Label& label = element("Text", panel, {0, 0}, {kWidth, kHeight}).add<Label>();
    label.text = "invisible";
    draw();
    EXPECT_EQ(count(0, 0, kWidth, kHeight, black), kWidth * kHeight);

    // A 2 x 1 texture (red, blue) over 100 x 40 pixels: the left half red, the right half blue.
    panel.setActive(false);
    TextureImage& icon = element("Icon", c, {100, 100}, {100, 40}).add<TextureImage>();  // y 100..140
    icon.setTexture(std::make_shared<TexturePixels>(TexturePixels{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}}));
    draw();
    EXPECT_EQ(count(100, 100, 125, 140, [](Pixel p) { return p.r == 255 && p.b == 0; }), 25 * 40);
    EXPECT_EQ(count(175, 100, 200, 140, [](Pixel p) { return p.b == 255 && p.r == 0; }), 25 * 40);
    icon.setTexture(nullptr);
    draw();  // no pixels: the neutral grey
    EXPECT_EQ(count(100, 100, 200, 140, [](Pixel p) { return p.r == 128 && p.g == 128 && p.b == 128; }),
              100 * 40);
}

// ---- the preview pictures

// A bound target of the given size whose picture can be written out.
struct Offscreen {
    OffscreenTarget target;
    Offscreen(int width, int height) {
        target.resize(width, height);
        target.bind();
    }
    ~Offscreen() { OffscreenTarget::unbind(); }
    // Writes the picture; returns how many pixels differ from the background.
    int write(const std::string& path, std::array<int, 3> background) const {
        std::vector<std::uint8_t> rgba;
        if (!target.read(rgba))
            return 0;
        int differing = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            differing +=
                (rgba[i] != background[0] || rgba[i + 1] != background[1] || rgba[i + 2] != background[2]);
        stbi_write_png(path.c_str(), target.width(), target.height(), 4, rgba.data(), target.width() * 4);
        return differing;
    }
};

struct PreviewPanel : Component {
    void onGui() override {
        gui::skin().button.fontSize = 0;
        gui::button({20, 20, 150, 32}, "GUI button");
    }
};

TEST_F(OverlayGlTest, PreviewOfEverySpriteAndSomeLabelsAtTwoWindowSizes) {
    Entity& c = canvas({1280, 720});
    Entity& back = element("Back", c, {30, 30}, {1220, 560});
    Image& panel = back.add<Image>();
    panel.sprite.name = "rounded";
    panel.colour = {0.1f, 0.13f, 0.2f, 0.9f};
    Label& title = element("Title", c, {0, 610}, {1280, 90}).add<Label>();
    title.text = "Eyrie overlay — every sprite";
    title.fontSize = 48;
    title.bold = true;
    title.colour = {1, 0.92f, 0.7f, 1};
    const Color tints[] = {{1, 1, 1, 1}, {0.95f, 0.75f, 0.2f, 1}, {0.5f, 0.8f, 1, 1}, {0.9f, 0.4f, 0.35f, 1}};
    const auto names = builtinSpriteNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t row = i / 8, column = i % 8;
        const float x = 70 + float(column) * 145, y = 400 - float(row) * 210;
        Entity& cell = element(std::string(names[i]), c, {x, y}, {120, 120});
        Image& image = cell.add<Image>();
        image.sprite.name = std::string(names[i]);
        image.colour = tints[i % 4];
        if (names[i] == "banner")
            cell.get<UiRect>()->size = {130, 70};
        Label& caption = element("Caption", c, {x - 10, y - 50}, {140, 40}).add<Label>();
        caption.text = std::string(names[i]);
        caption.fontSize = 20;
    }
    Label& corner = element("Corner", c, {50, 40}, {400, 60}).add<Label>();
    corner.text = "Left aligned\nsecond line";
    corner.fontSize = 22;
    corner.setAlignment(TextAnchor::LowerLeft);
    Entity& bar = element("Bar", c, {840, 56}, {380, 28});
    Image& fill = bar.add<Image>();
    fill.sprite.name = "rounded";
    fill.colour = {0.3f, 0.85f, 0.4f, 1};
    fill.setFillAmount(0.6f);
    Button& selectedButton = bar.add<Button>();
    UiSystem::of(*engine)->select(&selectedButton);
    engine->createEntity("Gui").add<PreviewPanel>();
    engine->frame();
    writePreviews("overlay-preview");

    // The sprites large, to judge their shapes.
    c.setActive(false);
    Entity& big = canvas({1200, 1200});
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t row = i / 4, column = i % 4;
        Image& image =
            element("Big", big, {float(column) * 300 + 20, 920 - float(row) * 300}, {260, 260}).add<Image>();
        image.sprite.name = std::string(names[i]);
        image.colour = tints[(i + 1) % 4];
    }
    writePreviews("overlay-sprites", {{1200, 1200}});
}

TEST_F(OverlayGlTest, PreviewOfTheInspectorOverASmallScene) {
    engine->registerScene("Menu", [](Engine&, auto&, auto&) { return true; });
    engine->loadSceneNow("Menu");
    Entity& c = canvas({1280, 720});
    Entity& panel = element("Panel", c, {500, 200}, {480, 320});
    Image& back = panel.add<Image>();
    back.sprite.name = "rounded";
    back.colour = {0.1f, 0.13f, 0.2f, 0.95f};
    Entity& play = element("PlayButton", panel, {140, 130}, {200, 60});
    Image& face = play.add<Image>();
    face.sprite.name = "rounded";
    face.colour = {0.95f, 0.7f, 0.2f, 1};
    play.add<Button>();
    Label& label = element("Caption", play, {0, 0}, {200, 60}).add<Label>();
    label.text = "Play";
    label.bold = true;
    label.colour = {0.2f, 0.1f, 0, 1};
    element("Hidden", panel, {0, 0}, {10, 10}).setActive(false);
    engine->createEntity("Eagle").transform().setPosition({4, 120, -8});
    engine->frame();

    InspectorOverlay inspector;
    inspector.setOpen(true);
    inspector.pick(&play);
    engine->setScreenSize({1280, 720});
    Offscreen target(1280, 720);
    for (int frame = 0; frame < 2; ++frame) {  // the second frame has every window sized
        glViewport(0, 0, 1280, 720);
        glClearColor(0.19f, 0.3f, 0.47f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        overlay->beginFrame(*engine, nullptr, 1280, 720, 1.0 / 60, {});
        inspector.draw(*engine);
        overlay->endFrame();
    }
    const std::string path = std::string(EYRIE_BINARY_DIR) + "/overlay-inspector-1280x720.png";
    EXPECT_GT(target.write(path, {48, 77, 120}), 400 * 600);  // the window covers the left side
    std::printf("wrote %s\n", path.c_str());
}

void OverlayGlTest::writePreviews(const std::string& name, const std::vector<std::pair<int, int>>& sizes) {
    for (auto [w, h] : sizes) {
        engine->setScreenSize({float(w), float(h)});
        Offscreen target(w, h);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, w, h);
        glClearColor(0.19f, 0.3f, 0.47f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        overlay->beginFrame(*engine, nullptr, w, h, 1.0 / 60, {});
        overlay->endFrame();
        const std::string path = std::string(EYRIE_BINARY_DIR) + "/" + name + "-" + std::to_string(w) + "x" +
                                 std::to_string(h) + ".png";
        const int drawn = target.write(path, {48, 77, 120});
        EXPECT_GT(drawn, w * h / 3) << path;
        std::printf("wrote %s\n", path.c_str());
    }
}

}  // namespace
}  // namespace eyrie::testing
