// The scene renderer on whatever OpenGL the display offers (llvmpipe under xvfb-run on the build
// machines): a 1280x720 frame of ~100k flat-shaded triangles, and gathering a frame of many props.
// Without a display the GL benchmarks skip with a message.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/render_bench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/gl_window.h"
#include "engine/render.h"
#include "engine/render/flat_welding.h"
#include "engine/render/scene_chunks.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui.h"

namespace eyrie {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bench::GlWindow& glWindow() {
    static bench::GlWindow window("render_bench", kWidth, kHeight);
    return window;
}

float height(float x, float z) {
    return 18 * std::sin(x * 0.013f) * std::cos(z * 0.011f) + 6 * std::sin(x * 0.05f + z * 0.04f);
}

// Flat-shaded terrain, `cells` x `cells` squares of two triangles each, every face its own corners.
Mesh terrain(int cells, float size) {
    Mesh mesh;
    const float step = size / static_cast<float>(cells);
    const auto corner = [&](int i, int j) {
        const float x = -size / 2 + static_cast<float>(i) * step, z = static_cast<float>(j) * step;
        return Vec3(x, height(x, z), z);
    };
    const auto face = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const float green = 0.45f + 0.2f * std::sin(a.x * 0.3f);
        const Color colour = a.y > 10 ? Color{0.6f, 0.58f, 0.55f, 1} : Color{0.3f, green, 0.25f, 1};
        for (const Vec3& p : {a, b, c}) {
            mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
            mesh.vertices.push_back({p, n, colour});
        }
    };
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            face(corner(i, j), corner(i, j + 1), corner(i + 1, j + 1));
            face(corner(i, j), corner(i + 1, j + 1), corner(i + 1, j));
        }
    }
    return mesh;
}

Mesh rock() {
    Mesh mesh = terrain(4, 6);
    for (MeshVertex& v : mesh.vertices)
        v.position.y *= 0.3f;
    return mesh;
}

struct BenchScene {
    Engine engine{{.echoLog = false}};
    Camera* camera = nullptr;

    // ~100k triangles in view: the terrain (plus props when `props`) under a sky with fog.
    // `overMiddle`: flying over the middle of the terrain, as the game does (most chunks lie outside the
    // view); otherwise from its edge looking across it (nearly all of it in view).
    explicit BenchScene(int terrainCells, int props, bool overMiddle = false) {
        engine.registerScene("Bench", [](Engine&, auto&, auto&) { return true; });
        engine.loadSceneNow("Bench");
        engine.setScreenSize({kWidth, kHeight});
        Entity& cameraEntity = engine.createEntity("Camera");
        cameraEntity.transform().setPosition(overMiddle ? Vec3(0, 60, 750) : Vec3(0, 45, -20));
        cameraEntity.transform().setEuler(Vec3(12, 0, 0));
        camera = &cameraEntity.add<Camera>();
        engine.createEntity("Sky").add<Atmosphere>();
        engine.createEntity("Sun").transform().setEuler(Vec3(50, 30, 0));
        engine.find("Sun")->add<SunLight>();
        engine.createEntity("Terrain").add<MeshRenderer>().setMesh(
            std::make_shared<const Mesh>(terrain(terrainCells, 1500)));
        auto rockMesh = std::make_shared<const Mesh>(rock());
        for (int i = 0; i < props; ++i) {
            Entity& e = engine.createEntity("Rock");
            // Spread over a wide square around the camera; most lie outside the view.
            const float x = static_cast<float>((i * 7919) % 3000) - 1500;
            const float z = static_cast<float>((i * 104729) % 3000) - 1500;
            e.transform().setPosition(Vec3(x, height(x, z), z));
            e.add<MeshRenderer>().setMesh(rockMesh);
        }
    }
};

// Vertex shader runs during `draw` (what the vertex cache did not save), or 0 when GL cannot count.
template <class Draw>
double verticesShaded(Draw draw) {
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"))
        return 0;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, query);
    draw();
    glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
    GLuint64 count = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return static_cast<double>(count);
}

void BM_DrawTerrainFrame(benchmark::State& state) {
    if (!glWindow().ready()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BenchScene scene(static_cast<int>(state.range(0)), 200, state.range(1) != 0);
    SceneRenderer renderer;
    // The same frame again and again: the still-picture cache would show it kept, not draw it.
    renderer.setStillWorld(false);
    renderer.setStillLayer(false);
    const RenderFrame frame = gatherFrame(scene.engine);
    renderer.draw(frame, kWidth, kHeight);  // uploads the meshes once
    glFinish();
    for (auto _ : state) {
        renderer.draw(frame, kWidth, kHeight);
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(renderer.lastStats().triangles);
    state.counters["draws"] = static_cast<double>(renderer.lastStats().meshDraws);
    state.counters["shaded"] =
        static_cast<double>(verticesShaded([&] { renderer.draw(frame, kWidth, kHeight); }));
}
// 160 x 160 cells: 51,200 triangles; 224 x 224: 100,352 (plus 200 rocks of 32, most culled); the
// second argument puts the camera over the middle.
BENCHMARK(BM_DrawTerrainFrame)
    ->Args({160, 0})
    ->Args({224, 0})
    ->Args({224, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DrawSkyOnly(benchmark::State& state) {
    if (!glWindow().ready()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BenchScene scene(1, 0);
    SceneRenderer renderer;
    renderer.setStillWorld(false);
    renderer.setStillLayer(false);
    RenderFrame frame = gatherFrame(scene.engine);
    frame.opaque.clear();
    for (auto _ : state) {
        renderer.draw(frame, kWidth, kHeight);
        glFinish();
    }
}
BENCHMARK(BM_DrawSkyOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The upload-time work on a 100,352-triangle terrain (no GL): welding for flat shading, chunking and
// ordering the vertices by first use.
void BM_PrepareTerrainForUpload(benchmark::State& state) {
    const Mesh source = terrain(224, 1500);
    std::size_t vertices = 0;
    for (auto _ : state) {
        Mesh welded = weldForFlatShading(source);
        ChunkedIndices split = splitIntoChunks(welded);
        orderVerticesByFirstUse(welded.vertices, split.indices);
        vertices = welded.vertices.size();
        benchmark::DoNotOptimize(split.indices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["corners"] = static_cast<double>(source.vertices.size());
}
BENCHMARK(BM_PrepareTerrainForUpload)->Unit(benchmark::kMillisecond);

// Gathering alone (no GL): the render world's 2,000 props' sphere tests and the sort, into a fresh frame
// (render_world_bench gathers into a kept one and counts its allocations).
void BM_GatherFrame(benchmark::State& state) {
    BenchScene scene(8, 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(gatherFrame(scene.engine));
    state.counters["drawn"] = static_cast<double>(gatherFrame(scene.engine).opaque.size());
}
BENCHMARK(BM_GatherFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eyrie
