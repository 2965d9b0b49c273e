// Shared set-up for the scene renderer's drawing tests: a GL window (skipped without a display), an
// engine with an empty scene sized like the window, flat-shaded meshes, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui.h"
#include "tests/support/gl_fixture.h"

namespace eyrie::scenetest {

// An axis-aligned box, each face its own four corners sharing the face normal.
inline std::shared_ptr<const Mesh> box(const Vec3& half, Color colour = {}) {
    Mesh mesh;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.f, 1.f}) {
            const Vec3 n = axes[axis] * sign;
            const Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            for (const Vec2& c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
                mesh.vertices.push_back({(n + u * c.x + v * c.y) * half, n, colour});
            mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

// A square in the XY plane facing +Z (its normal), `half` from the centre to each side.
inline std::shared_ptr<const Mesh> quad(float half, Color colour = {}) {
    Mesh mesh;
    for (const Vec2& c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
        mesh.vertices.push_back({Vec3(c * half, 0), Vec3(0, 0, 1), colour});
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return std::make_shared<const Mesh>(std::move(mesh));
}

// A flat grid in the XZ plane facing up, `cells` squares a side.
inline std::shared_ptr<const Mesh> grid(float half, int cells, Color colour = {}) {
    Mesh mesh;
    const float step = 2 * half / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x)
            mesh.vertices.push_back({Vec3(-half + x * step, 0, -half + z * step), Vec3(0, 1, 0), colour});
    }
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            const std::uint32_t a = z * row + x;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

class SceneGlTest : public testing::GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        engine = std::make_unique<Engine>(EngineSettings{.echoLog = false});
        engine->registerScene("World", [](Engine&, auto&, auto&) { return true; });
        engine->loadSceneNow("World");
        engine->setScreenSize({kWidth, kHeight});
        renderer = std::make_unique<SceneRenderer>();
    }

    void TearDown() override {
        renderer.reset();  // its GL objects go while the context is still there
        engine.reset();
        GlFixture::TearDown();
    }

    Camera& addCamera(const Vec3& position, const Vec3& euler = Vec3(0), std::int32_t depth = 0) {
        Entity& e = engine->createEntity("Camera");
        e.transform().setPosition(position);
        e.transform().setEuler(euler);
        Camera& c = e.add<Camera>();
        c.depth = depth;
        c.clearColour = {0, 0, 0, 1};
        return c;
    }

    MeshRenderer& addMesh(std::shared_ptr<const Mesh> mesh, const Vec3& position,
                          const Vec3& euler = Vec3(0)) {
        Entity& e = engine->createEntity("Mesh");
        e.transform().setPosition(position);
        e.transform().setEuler(euler);
        MeshRenderer& r = e.add<MeshRenderer>();
        r.setMesh(std::move(mesh));
        return r;
    }

    // Gathers the frame and draws it; every draw must leave GL without errors (debug builds take
    // them and log them, release builds leave them for glGetError).
    void draw() {
        renderer->draw(gatherFrame(*engine), kWidth, kHeight);
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(engine->log().contains("scene renderer:"));
    }

    // Where a world point shows, as (x, y) from the top-left like pixel().
    Pixel at(const Camera& camera, const Vec3& world) const {
        const Vec3 p = camera.worldToScreenPoint(world);
        return pixel(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
    }

    static int brightness(Pixel p) { return p.r + p.g + p.b; }

    // Colour channels within `tolerance` of 0..255 values.
    static ::testing::AssertionResult near(Pixel p, int r, int g, int b, int tolerance = 3) {
        if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
            std::abs(p.b - b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b
                                             << ") is not near (" << r << ", " << g << ", " << b << ")";
    }
    static ::testing::AssertionResult near(Pixel p, Color c, int tolerance = 3) {
        return near(p, byte(c.r), byte(c.g), byte(c.b), tolerance);
    }
    static int byte(float channel) { return static_cast<int>(std::lround(channel * 255.f)); }

    // The whole back buffer, rows from the bottom, RGB.
    std::vector<std::uint8_t> image() const {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth * kHeight * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // With EYRIE_SCENE_SNAPSHOT_DIR set, writes the back buffer there as NAME.ppm to look at.
    void snapshot(const std::string& name) const {
        const char* dir = std::getenv("EYRIE_SCENE_SNAPSHOT_DIR");
        if (!dir)
            return;
        const std::vector<std::uint8_t> rgb = image();
        const std::string path = std::string(dir) + "/" + name + ".ppm";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
        for (int y = kHeight - 1; y >= 0; --y)
            std::fwrite(rgb.data() + static_cast<std::size_t>(y) * kWidth * 3, 1, std::size_t{kWidth} * 3,
                        file);
        std::fclose(file);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<SceneRenderer> renderer;
};

}  // namespace eyrie::scenetest
