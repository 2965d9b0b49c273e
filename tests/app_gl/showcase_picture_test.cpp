// The whole picture pipeline through the real command: the Showcase drawn in a window and saved as a
// PNG, then checked where the scene says things are: sky at the top, ground below the horizon, the
// eagles' colours where they fly, and the UI's text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/engine_modules.h"
#include "app/run.h"
#include "app/scenario/runner.h"
#include "app/scenes.h"
#include "app/windowed_run.h"
#include "engine/art.h"
#include "engine/render/camera.h"
#include "engine/ui.h"
#include "tests/app_gl/picture_support.h"

namespace eyrie::app {
namespace {

namespace fs = std::filesystem;

class ShowcasePicture : public PictureTest<> {
  protected:
    static constexpr int kFrames = 30;

    const char* folderPrefix() const override { return "showcase"; }

    // The same scene, headless, after the same frames at the picture's size: where things are.
    void buildReference(Engine& engine, const Vec2& size) {
        prepareEngine(engine, AudioOutput::Silent);
        std::vector<std::string> errors;
        ASSERT_FALSE(setUpScenes(engine, installedContentFolder(), errors).empty());
        engine.setScreenSize(size);
        ASSERT_TRUE(engine.loadSceneNow("Showcase", &errors));
        engine.runFrames(kFrames);
    }
};

TEST_F(ShowcasePicture, ShowsSkyGroundEaglesAndText) {
    const fs::path file = dir_ / "showcase.png";
    std::ostringstream out, err;
    ASSERT_EQ(runEyrie({"--scene", "Showcase", "--frames", std::to_string(kFrames), "--screenshot",
                        file.string(), "--store", (dir_ / "progress.db").string()},
                       out, err),
              0)
        << err.str();
    const Picture picture = loadPicture(file);
    ASSERT_TRUE(picture.pixels) << "the PNG could not be read back";
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    Engine engine;
    buildReference(engine, Vec2(picture.width, picture.height));
    Camera* camera = Camera::main(engine);
    ASSERT_NE(camera, nullptr);

    // Sky: the top-left corner is the blue gradient.
    const auto sky = picture.at(4, 4);
    EXPECT_GT(sky.b, 170);
    EXPECT_GT(sky.b, sky.r + 30);

    // Ground: a point of the beach in front of the camera is sand, not sky or sea.
    auto* terrain = engine.findFirst<Terrain>();
    ASSERT_NE(terrain, nullptr);
    // The first dry ground inland along the camera's line of sight.
    float z = -745;
    while (terrain->heightAt(-14, z) < 1.0f && z < -650)
        z += 1;
    const Vec3 beach(-14, terrain->heightAt(-14, z), z);
    const Vec3 beachOnScreen = camera->worldToScreenPoint(beach);
    ASSERT_GT(beachOnScreen.z, 0);
    const auto sand = picture.atScreen(beachOnScreen);
    EXPECT_GT(sand.r, sand.b + 40) << "at " << beachOnScreen.x << ", " << beachOnScreen.y;
    EXPECT_GT(sand.g, sand.b + 30);

    // The eagles, over the blue sea: around the bald eagle's body there is its dark brown, around
    // the snow eagle's its white; the sea between them is neither.
    auto around = [&](const char* eagle, auto&& wanted) {
        Entity* body = engine.findByPath(std::string(eagle) + "/Body");
        EXPECT_NE(body, nullptr) << eagle;
        if (!body)
            return 0;
        const Vec3 centre = camera->worldToScreenPoint(body->transform().position());
        int found = 0;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx)
                found += wanted(picture.atScreen(centre + Vec3(dx, dy, 0)));
        return found;
    };
    auto darkBrown = [](Picture::Rgb p) { return p.r + p.g + p.b < 240 && p.r >= p.b; };
    auto white = [](Picture::Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(around("Eagle 1", darkBrown), 10);
    EXPECT_GT(around("Eagle 6", white), 10);
    EXPECT_GT(around("Eagle 1", darkBrown),
              5 * around("Eagle 6", darkBrown));  // the snow eagle is no brown one

    // The title: white text drawn inside its label's rectangle, and not all over it.
    Entity* title = engine.findByPath("Canvas/Title");
    ASSERT_NE(title, nullptr);
    const Rect2D rect = title->get<UiRect>()->screenRect();
    int whiteText = 0, total = 0;
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max().y); ++y) {
        for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max().x); ++x, ++total) {
            const auto p = picture.atScreen(Vec3(x, y, 1));
            whiteText += p.r > 235 && p.g > 235 && p.b > 235;
        }
    }
    EXPECT_GT(whiteText, 400);
    EXPECT_LT(whiteText, total / 2);
}

TEST_F(ShowcasePicture, ScenarioScreenshotsDrawTheCurrentStateOffscreen) {
    Engine engine;
    buildReference(engine, Vec2(640, 360));
    const fs::path file = dir_ / "scenario.png";
    auto shoot = scenarioScreenshots();
    ASSERT_EQ(shoot(engine, file.string()), std::nullopt);
    const Picture picture = loadPicture(file);
    ASSERT_TRUE(picture.pixels);
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 360);
    EXPECT_GT(picture.at(2, 2).b, 170);  // the sky
    // Opaque everywhere, whatever alpha the drawing left in the framebuffer.
    for (int i = 0; i < picture.width * picture.height; ++i)
        ASSERT_EQ(picture.pixels.get()[i * 4 + 3], 255) << "pixel " << i;

    const auto error = shoot(engine, (dir_ / "no-such-folder" / "x.png").string());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("no-such-folder"), std::string::npos) << *error;
}

}  // namespace
}  // namespace eyrie::app
