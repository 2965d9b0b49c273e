#include "engine/render/scene_renderer.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/flat_welding.h"
#include "engine/render/gl_objects.h"
#include "engine/render/kept_picture.h"
#include "engine/render/scene_chunks.h"
#include "engine/render/scene_shaders.h"
#include "engine/render/sky_outline.h"
#include "engine/render/still_cache.h"

namespace eyrie {

namespace {

using Mat3 = glm::mat3;

// Uniform locations by the names the scene shaders share; a program without one gets -1, which
// GL ignores, so every program can be fed through the same struct.
struct Uniforms {
    GLint viewProjection, model, normalMatrix, cameraPosition, tint, toSun, sunColour, ambient, fogColour,
        fog, time, rimColour, forward, right, up, top, horizon, outline, farSea, viewForward;

    explicit Uniforms(GLuint p)
        : viewProjection(glGetUniformLocation(p, "u_viewProjection")),
          model(glGetUniformLocation(p, "u_model")),
          normalMatrix(glGetUniformLocation(p, "u_normalMatrix")),
          cameraPosition(glGetUniformLocation(p, "u_cameraPosition")),
          tint(glGetUniformLocation(p, "u_tint")),
          toSun(glGetUniformLocation(p, "u_toSun")),
          sunColour(glGetUniformLocation(p, "u_sunColour")),
          ambient(glGetUniformLocation(p, "u_ambient")),
          fogColour(glGetUniformLocation(p, "u_fogColour")),
          fog(glGetUniformLocation(p, "u_fog")),
          time(glGetUniformLocation(p, "u_time")),
          rimColour(glGetUniformLocation(p, "u_rimColour")),
          forward(glGetUniformLocation(p, "u_forward")),
          right(glGetUniformLocation(p, "u_right")),
          up(glGetUniformLocation(p, "u_up")),
          top(glGetUniformLocation(p, "u_top")),
          horizon(glGetUniformLocation(p, "u_horizon")),
          outline(glGetUniformLocation(p, "u_outline")),
          farSea(glGetUniformLocation(p, "u_farSea")),
          viewForward(glGetUniformLocation(p, "u_viewForward")) {}
};

struct Shader {
    GlProgram program;
    Uniforms at;

    Shader(const char* vertex, const char* fragment, const std::string& label)
        : program(makeProgram(vertex, fragment, label)), at(program.get()) {}
};

// A mesh's copy on the GPU; `source` expires when the Mesh is gone.
struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GlVertexArray vertexArray;
    GlBuffer vertices, indices;
    GLsizei indexCount = 0;
    std::vector<MeshChunk> chunks;            // empty: drawn whole
    std::shared_ptr<const LevelMesh> levels;  // set: drawn tile by tile, each at its level
    // Small meshes keep their welded vertices and indices, to be placed into the frame's batches.
    std::vector<MeshVertex> batchVertices;
    std::vector<std::uint32_t> batchIndices;
};

// Opaque meshes this small are placed in world space into one draw per look (lit or not, fogged or
// not, one- or two-sided): software GL spends more on setting up each draw than on their few
// triangles, and a frame may have dozens (each eagle is six parts).
constexpr std::size_t kBatchTriangles = 512;

// The meshes of one look, placed in world space for one draw.
struct Batch {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

struct EffectVertex {
    Vec3 position;
    Color colour;
    Vec2 uv;
};

Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

void setVec3(GLint at, const Vec3& v) {
    glUniform3f(at, v.x, v.y, v.z);
}

// What every mesh program needs once per frame.
struct FrameValues {
    Mat4 viewProjection;
    FrustumPlanes frustum{Mat4(1.f)};
    Vec3 cameraPosition;
    Vec3 viewForward;  // unit
    Vec3 toSun, sunColour, ambient;
    Vec3 fogColour;
    Vec3 fog;  // start, 1 / (end - start), amount when on
    Vec3 rimColour;
    float time = 0;
    DetailSettings detail;
    bool fogOn = false;
    float fogEnd = 0;
    float fieldOfView = 60;  // vertical, degrees
};

FrameValues frameValues(const RenderFrame& frame, float aspect) {
    FrameValues v;
    v.viewProjection = projectionMatrix(frame.view, aspect) * viewMatrix(frame.view);
    v.frustum = FrustumPlanes(v.viewProjection);
    v.cameraPosition = frame.view.position;
    v.viewForward = glm::normalize(frame.view.rotation) * axis::forward;
    v.toSun = -glm::normalize(frame.sun.direction);
    v.sunColour = rgb(frame.sun.colour) * frame.sun.intensity;
    v.ambient = rgb(frame.sun.ambient);
    v.fogColour = rgb(frame.sky.fogColour);
    const float span = std::max(frame.sky.fogEnd - frame.sky.fogStart, 1e-3f);
    v.fog = Vec3(frame.sky.fogStart, 1.f / span, frame.sky.fog ? 1.f : 0.f);
    v.rimColour = frame.sky.sky ? rgb(frame.sky.horizon) : Vec3(0.85f, 0.9f, 0.95f);
    // Wrapped so float precision holds in long sessions; the waves' periods do not line up with it,
    // which shows as one small jump every hour of play.
    v.time = static_cast<float>(std::fmod(frame.time, 3600.0));
    v.detail = frame.detail;
    v.fogOn = frame.sky.fog;
    v.fogEnd = frame.sky.fogEnd;
    v.fieldOfView = frame.view.fieldOfViewDegrees;
    return v;
}

}  // namespace

struct SceneRenderer::Impl {
    Shader sky{scene_shaders::kSkyVertex, scene_shaders::kSkyFragment, "sky"};
    Shader mesh{scene_shaders::kMeshVertex, scene_shaders::kMeshFragment, "mesh"};
    Shader water{scene_shaders::kWaterVertex.c_str(), scene_shaders::kWaterFragment, "water"};
    Shader farWater{scene_shaders::kFarWaterVertex.c_str(), scene_shaders::kFarWaterFragment, "far water"};
    Shader effect{scene_shaders::kEffectVertex, scene_shaders::kEffectFragment, "effect"};
    Shader veil{scene_shaders::kVeilVertex, scene_shaders::kVeilFragment, "veil"};
    GlVertexArray skyArray = makeVertexArray();  // core profile draws need a bound vertex array
    GlVertexArray effectArray = makeVertexArray();
    GlVertexArray batchArray = makeVertexArray();
    GlBuffer batchVertices = makeBuffer(), batchIndices = makeBuffer();
    std::array<Batch, 8> batches;  // by look: lit 4, fogged 2, two-sided 1; kept to reuse their memory
    GlBuffer effectBuffer = makeBuffer();
    std::vector<EffectVertex> effectVertices;  // kept to reuse its memory
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::vector<GLsizei> runCounts;  // the chunk runs of one draw, kept to reuse their memory
    std::vector<const void*> runStarts;
    std::vector<std::pair<float, const MeshChunk*>> visibleChunks;  // by distance, nearest first
    // A level mesh's tiles: their levels, those in view, their runs; kept to reuse their memory.
    std::vector<int> tileLevels;
    std::vector<std::pair<float, std::size_t>> visibleTiles;
    std::vector<IndexRun> visibleRuns;
    std::vector<const MeshDraw*> transparent;  // the frame's, kept to reuse their memory
    std::vector<Vec2> skyCorners;              // kept to reuse its memory
    StillCache still;
    KeptPicture kept;

    Impl() {
        glBindVertexArray(batchArray.get());
        glBindBuffer(GL_ARRAY_BUFFER, batchVertices.get());
        pointAtMeshVertices();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIndices.get());  // recorded in the vertex array
        glBindVertexArray(effectArray.get());
        glBindBuffer(GL_ARRAY_BUFFER, effectBuffer.get());
        const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(EffectVertex, colour)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(EffectVertex, uv)));
        glBindVertexArray(0);
    }

    void setFrameUniforms(const FrameValues& v) {
        for (Shader* s : {&mesh, &water, &farWater, &effect}) {
            glUseProgram(s->program.get());
            glUniformMatrix4fv(s->at.viewProjection, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
            setVec3(s->at.cameraPosition, v.cameraPosition);
            setVec3(s->at.toSun, v.toSun);
            setVec3(s->at.sunColour, v.sunColour);
            setVec3(s->at.ambient, v.ambient);
            setVec3(s->at.fogColour, v.fogColour);
            setVec3(s->at.rimColour, v.rimColour);
            setVec3(s->at.viewForward, v.viewForward);
            glUniform1f(s->at.time, v.time);
            // Some drivers clip by what a shader writes even with the clip plane off: nothing is
            // beyond the split unless the far sea is drawn apart.
            glUniform1f(s->at.farSea, v.detail.enabled && v.detail.farSea > 0 ? v.detail.farSea : 1e30f);
        }
    }

    // The bound array buffer holds MeshVertex records: positions, normals and colours.
    static void pointAtMeshVertices() {
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, colour)));
    }

    GpuMesh& upload(const std::shared_ptr<const Mesh>& source,
                    const std::shared_ptr<const LevelMesh>& levels = {}) {
        auto it = meshes.find(source.get());
        if (it != meshes.end() && !it->second.source.expired())
            return it->second;
        // Welded and re-indexed for flat shading, then split into chunks (a level mesh keeps its
        // tiles: welding keeps the triangles' order); the Mesh stays as it is.
        Mesh welded = weldForFlatShading(*source);
        ChunkedIndices split;
        if (levels)
            split.indices = welded.indices;
        else
            split = splitIntoChunks(welded);
        orderVerticesByFirstUse(welded.vertices, split.indices);
        GpuMesh gpu{source,
                    makeVertexArray(),
                    makeBuffer(),
                    makeBuffer(),
                    static_cast<GLsizei>(split.indices.size()),
                    std::move(split.chunks),
                    {},
                    {},
                    {}};
        glBindVertexArray(gpu.vertexArray.get());
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(welded.vertices.size() * sizeof(MeshVertex)),
                     welded.vertices.data(), GL_STATIC_DRAW);
        pointAtMeshVertices();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());  // recorded in the vertex array
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(split.indices.size() * sizeof(std::uint32_t)),
                     split.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        gpu.levels = levels;
        if (!levels && source->triangleCount() <= kBatchTriangles) {
            gpu.batchVertices = std::move(welded.vertices);
            gpu.batchIndices = std::move(split.indices);
        }
        return meshes.insert_or_assign(source.get(), std::move(gpu)).first->second;
    }

    // What the mesh program is set to, so each draw changes only what differs.
    struct MeshState {
        const Shader* shader = nullptr;
        bool lightSet = false, lit = false;
        bool culling = false;
    };

    void use(MeshState& state, const Shader& shader, bool lit, bool culling, const FrameValues& v) {
        if (&shader != state.shader) {
            glUseProgram(shader.program.get());
            state.shader = &shader;
            state.lightSet = false;
        }
        if (!state.lightSet || lit != state.lit) {
            // Unlit: full ambient and no sun leave the colours as they are.
            setVec3(shader.at.ambient, lit ? v.ambient : Vec3(1));
            setVec3(shader.at.sunColour, lit ? v.sunColour : Vec3(0));
            state.lit = lit;
            state.lightSet = true;
        }
        if (culling != state.culling) {
            state.culling = culling;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
    }

    // Scaled to nothing: no pixels, and no inverse for the normals.
    static bool flattened(const Mat3& linear) { return std::abs(glm::determinant(linear)) < 1e-12f; }

    static bool batchable(const MeshDraw& draw) {
        return !draw.levels && !draw.transparent && draw.shading != Shading::Water &&
               draw.mesh->triangleCount() <= kBatchTriangles;
    }

    // `batchSmall`: opaque small meshes go into the frame's batches, drawn first (they are mostly
    // near: the eagles, the rings), then the rest one draw each in the list's order.
    void drawMeshes(const std::vector<const MeshDraw*>& draws, const FrameValues& v, SceneDrawStats& stats,
                    bool batchSmall) {
        MeshState state;
        // Front faces wind clockwise on screen: the camera's projection mirrors the right-handed
        // counter-clockwise order the meshes are built in.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
        if (batchSmall)
            drawBatches(draws, v, stats, state);
        for (const MeshDraw* each : draws) {
            const MeshDraw& draw = *each;
            if (batchSmall && batchable(draw))
                continue;
            const Mat3 linear(draw.model);
            if (flattened(linear))
                continue;
            if (draw.shading == Shading::Water && v.detail.enabled && v.detail.farSea > 0) {
                drawWaterInTwo(draw, linear, v, state, stats);
                continue;
            }
            const Shader& shader = draw.shading == Shading::Water ? water : mesh;
            use(state, shader, draw.shading != Shading::Unlit, !draw.mesh->doubleSided, v);
            glUniformMatrix4fv(shader.at.model, 1, GL_FALSE, glm::value_ptr(draw.model));
            const Mat3 normals = glm::inverseTranspose(linear);
            glUniformMatrix3fv(shader.at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
            glUniform4f(shader.at.tint, draw.tint.r, draw.tint.g, draw.tint.b, draw.tint.a);
            glUniform3f(shader.at.fog, v.fog.x, v.fog.y, draw.fog ? v.fog.z : 0.f);
            const GpuMesh& gpu = upload(draw.mesh, draw.levels);
            glBindVertexArray(gpu.vertexArray.get());
            ++stats.meshDraws;
            if (gpu.levels) {
                stats.triangles += drawTilesAtTheirLevels(gpu, draw.model, v, draw.fog);
                ++stats.glDraws;  // one multi-draw of its tiles' runs
            } else {
                drawWholeOrInChunks(gpu, draw, v, stats);
            }
        }
        glDisable(GL_CULL_FACE);
    }

    // Places each small opaque mesh into world space in the batch of its look (the transform, the
    // normal matrix and the tint applied here, as the vertex shader would), then draws each batch
    // once with no transform and no tint.
    void drawBatches(const std::vector<const MeshDraw*>& draws, const FrameValues& v, SceneDrawStats& stats,
                     MeshState& state) {
        for (Batch& batch : batches) {
            batch.vertices.clear();
            batch.indices.clear();
        }
        for (const MeshDraw* each : draws) {
            const MeshDraw& draw = *each;
            if (!batchable(draw))
                continue;
            const Mat3 linear(draw.model);
            if (flattened(linear))
                continue;
            const GpuMesh& gpu = upload(draw.mesh);
            const bool lit = draw.shading != Shading::Unlit;
            Batch& batch =
                batches[(lit ? 4u : 0u) + (draw.fog ? 2u : 0u) + (draw.mesh->doubleSided ? 1u : 0u)];
            const Mat3 normals = glm::inverseTranspose(linear);
            const auto base = static_cast<std::uint32_t>(batch.vertices.size());
            for (const MeshVertex& vertex : gpu.batchVertices) {
                const Color c = vertex.colour;
                batch.vertices.push_back(
                    {Vec3(draw.model * Vec4(vertex.position, 1.f)),
                     normals * vertex.normal,
                     {c.r * draw.tint.r, c.g * draw.tint.g, c.b * draw.tint.b, c.a * draw.tint.a}});
            }
            for (std::uint32_t index : gpu.batchIndices)
                batch.indices.push_back(base + index);
            ++stats.meshDraws;
        }
        const Mat4 identity(1.f);
        const Mat3 identityNormals(1.f);
        for (std::size_t look = 0; look < batches.size(); ++look) {
            const Batch& batch = batches[look];
            if (batch.indices.empty())
                continue;
            use(state, mesh, (look & 4u) != 0, (look & 1u) == 0, v);
            glUniformMatrix4fv(mesh.at.model, 1, GL_FALSE, glm::value_ptr(identity));
            glUniformMatrix3fv(mesh.at.normalMatrix, 1, GL_FALSE, glm::value_ptr(identityNormals));
            glUniform4f(mesh.at.tint, 1, 1, 1, 1);
            glUniform3f(mesh.at.fog, v.fog.x, v.fog.y, (look & 2u) != 0 ? v.fog.z : 0.f);
            glBindVertexArray(batchArray.get());
            // A fresh store each frame, so the driver never waits for last frame's draw to finish.
            glBindBuffer(GL_ARRAY_BUFFER, batchVertices.get());
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(MeshVertex)),
                         batch.vertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(batch.indices.size() * sizeof(std::uint32_t)),
                         batch.indices.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT,
                           nullptr);
            stats.triangles += batch.indices.size() / 3;
            ++stats.batches;
            ++stats.glDraws;
        }
    }

    // Water near the camera shaded per pixel, and beyond `farSea` metres of depth in view at its
    // vertices only: one clip plane at that depth splits the same triangles between the two
    // programs, so no pixel is shaded twice and the seam is exact.
    void drawWaterInTwo(const MeshDraw& draw, const Mat3& linear, const FrameValues& v, MeshState& state,
                        SceneDrawStats& stats) {
        const GpuMesh& gpu = upload(draw.mesh);
        const Mat3 normals = glm::inverseTranspose(linear);
        // The sun's glint is too small a spot for the far sea's vertices to show: where it falls
        // on the water (and half as far again for its spread) stays on the per-pixel side.
        float split = v.detail.farSea;
        const float height = v.cameraPosition.y - draw.model[3].y;
        if (height > 0 && v.toSun.y > 0) {
            const float sine = v.toSun.y, cosine = std::sqrt(std::max(1 - sine * sine, 0.f));
            split = std::max(split, sine > 0.05f ? 1.5f * height * cosine / sine : v.fogEnd);
        }
        glEnable(GL_CLIP_DISTANCE0);
        for (const Shader* shader : {&water, &farWater}) {
            use(state, *shader, true, !draw.mesh->doubleSided, v);
            glUniformMatrix4fv(shader->at.model, 1, GL_FALSE, glm::value_ptr(draw.model));
            glUniformMatrix3fv(shader->at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
            glUniform4f(shader->at.tint, draw.tint.r, draw.tint.g, draw.tint.b, draw.tint.a);
            glUniform3f(shader->at.fog, v.fog.x, v.fog.y, draw.fog ? v.fog.z : 0.f);
            glUniform1f(shader->at.farSea, split);
            glBindVertexArray(gpu.vertexArray.get());
            drawWholeOrInChunks(gpu, draw, v, stats);
        }
        glDisable(GL_CLIP_DISTANCE0);
        ++stats.meshDraws;
    }

    // A mesh's triangles with its vertex array bound: in one draw, or only its chunks in view.
    void drawWholeOrInChunks(const GpuMesh& gpu, const MeshDraw& draw, const FrameValues& v,
                             SceneDrawStats& stats) {
        if (gpu.chunks.empty()) {
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
            stats.triangles += draw.mesh->triangleCount();
            ++stats.glDraws;
        } else {
            stats.triangles += drawVisibleChunks(gpu, draw.model, v.frustum, v.cameraPosition, stats);
        }
    }

    // One multi-draw of a level mesh's tiles in view, nearest first, each at the level its nearest
    // point's distance asks for; tiles that only fog's colour would show are left out.
    std::size_t drawTilesAtTheirLevels(const GpuMesh& gpu, const Mat4& model, const FrameValues& v,
                                       bool fog) {
        const LevelMesh& levels = *gpu.levels;
        const float largest =
            std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        const bool fogCulls = v.detail.cullBeyondFog && v.fogOn && fog;
        // Distances to the tiles' boxes in the mesh's space, scaled back to the world's.
        const Mat4 toMesh = glm::inverse(model);
        const Vec3 eye = Vec3(toMesh * Vec4(v.cameraPosition, 1.f));
        const float smallest =
            std::min({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        tileLevels.clear();
        visibleTiles.clear();
        for (std::size_t i = 0; i < levels.tiles.size(); ++i) {
            const LevelTile& tile = levels.tiles[i];
            const Vec3 centre = Vec3(model * Vec4(tile.centre, 1.f));
            const float radius = tile.radius * largest;
            const float nearest = distanceToBox(eye, tile.low, tile.high) * smallest;
            tileLevels.push_back(v.detail.levelAt(levels.kind, levels.levels,
                                                  v.detail.distanceAsSeen(nearest, v.fieldOfView),
                                                  tile.underwater));
            if (v.frustum.touches(centre, radius) && !(fogCulls && hiddenByFog(true, v.fogEnd, nearest)))
                visibleTiles.push_back({nearest, i});
        }
        tileRuns(levels, tileLevels, visibleTiles, visibleRuns);
        runCounts.clear();
        runStarts.clear();
        std::size_t indices = 0;
        for (const IndexRun& run : visibleRuns) {
            indices += run.count;
            runCounts.push_back(static_cast<GLsizei>(run.count));
            runStarts.push_back(
                reinterpret_cast<const void*>(std::size_t{run.first} * sizeof(std::uint32_t)));
        }
        if (!runCounts.empty())
            glMultiDrawElements(GL_TRIANGLES, runCounts.data(), GL_UNSIGNED_INT, runStarts.data(),
                                static_cast<GLsizei>(runCounts.size()));
        return indices / 3;
    }

    // One multi-draw of the chunks in view, nearest first so the depth test rejects the pixels of
    // farther ones early; neighbours in the index buffer that follow each other merge into one run.
    std::size_t drawVisibleChunks(const GpuMesh& gpu, const Mat4& model, const FrustumPlanes& frustum,
                                  const Vec3& camera, SceneDrawStats& stats) {
        const Vec3 scale(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                         glm::length(Vec3(model[2])));
        const float largest = std::max({scale.x, scale.y, scale.z});
        visibleChunks.clear();
        for (const MeshChunk& chunk : gpu.chunks) {
            const Vec3 centre = Vec3(model * Vec4(chunk.centre, 1.f));
            const float radius = chunk.radius * largest;
            if (frustum.touches(centre, radius))
                visibleChunks.push_back({glm::distance(centre, camera) - radius, &chunk});
        }
        std::sort(visibleChunks.begin(), visibleChunks.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        runCounts.clear();
        runStarts.clear();
        std::uint32_t runEnd = 0;
        std::size_t indices = 0;
        for (const auto& [distance, at] : visibleChunks) {
            const MeshChunk& chunk = *at;
            indices += chunk.indexCount;
            if (!runCounts.empty() && runEnd == chunk.firstIndex) {
                runCounts.back() += static_cast<GLsizei>(chunk.indexCount);
            } else {
                runCounts.push_back(static_cast<GLsizei>(chunk.indexCount));
                runStarts.push_back(reinterpret_cast<const void*>(chunk.firstIndex * sizeof(std::uint32_t)));
            }
            runEnd = chunk.firstIndex + chunk.indexCount;
        }
        if (!runCounts.empty()) {
            glMultiDrawElements(GL_TRIANGLES, runCounts.data(), GL_UNSIGNED_INT, runStarts.data(),
                                static_cast<GLsizei>(runCounts.size()));
            ++stats.glDraws;
        }
        return indices / 3;
    }

    void drawSky(const RenderFrame& frame, float aspect, SceneDrawStats& stats) {
        const float tanY = std::tan(glm::radians(frame.view.fieldOfViewDegrees) * 0.5f);
        const Quat rotation = glm::normalize(frame.view.rotation);
        const ViewRays rays{rotation * axis::forward, rotation * axis::right * (tanY * aspect),
                            rotation * axis::up * tanY};
        std::vector<Vec2>& outline = skyCorners;
        skyOutline(rays, outline);
        if (outline.size() < 3)
            return;  // looking down: the clear's horizon colour is all the sky there is
        glUseProgram(sky.program.get());
        glUniform2fv(sky.at.outline, static_cast<GLsizei>(outline.size()), glm::value_ptr(outline.front()));
        setVec3(sky.at.forward, rays.forward);
        setVec3(sky.at.right, rays.right);
        setVec3(sky.at.up, rays.up);
        setVec3(sky.at.top, rgb(frame.sky.top));
        setVec3(sky.at.horizon, rgb(frame.sky.horizon));
        glBindVertexArray(skyArray.get());
        glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(outline.size()));
        ++stats.glDraws;
    }

    // The frame's veil over everything drawn so far, with the blending the caller has set.
    void drawVeil(const RenderFrame& frame, SceneDrawStats& stats) {
        const Color c = frame.sky.veil;
        if (c.a <= 0)
            return;
        glUseProgram(veil.program.get());
        glUniform4f(veil.at.tint, c.r, c.g, c.b, c.a);
        glBindVertexArray(skyArray.get());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.glDraws;
    }

    void addQuad(const Vec3& centre, const Vec3& right, const Vec3& up, Color colour) {
        const EffectVertex a{centre - right - up, colour, {-1, -1}}, b{centre + right - up, colour, {1, -1}},
            c{centre + right + up, colour, {1, 1}}, d{centre - right + up, colour, {-1, 1}};
        effectVertices.insert(effectVertices.end(), {a, b, c, a, c, d});
    }

    // A ribbon through the points, turned about its own line to face the camera.
    void addTrail(const TrailStrip& strip, const Vec3& cameraPosition, const Vec3& fallbackSide) {
        const std::size_t n = std::min({strip.points.size(), strip.widths.size(), strip.colours.size()});
        EffectVertex previousLeft{}, previousRight{};
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 p = strip.points[i];
            const Vec3 along = strip.points[std::min(i + 1, n - 1)] - strip.points[i == 0 ? 0 : i - 1];
            Vec3 side = glm::cross(along, cameraPosition - p);
            const float length = glm::length(side);
            side = length > 1e-6f ? side / length : fallbackSide;
            side *= strip.widths[i] * 0.5f;
            const EffectVertex left{p - side, strip.colours[i], {-0.8f, 0}},
                right{p + side, strip.colours[i], {0.8f, 0}};
            if (i > 0)
                effectVertices.insert(effectVertices.end(),
                                      {previousLeft, previousRight, right, previousLeft, right, left});
            previousLeft = left;
            previousRight = right;
        }
    }

    void drawEffects(const RenderFrame& frame, const FrameValues& v, SceneDrawStats& stats) {
        effectVertices.clear();
        const Quat rotation = glm::normalize(frame.view.rotation);
        const Vec3 right = rotation * axis::right, up = rotation * axis::up;
        for (const TrailStrip& strip : frame.trails)
            addTrail(strip, v.cameraPosition, right);
        for (const ParticleQuad& p : frame.particles)
            addQuad(p.position, right * (p.size * 0.5f), up * (p.size * 0.5f), p.colour);
        if (effectVertices.empty())
            return;
        glUseProgram(effect.program.get());
        glUniform3f(effect.at.fog, v.fog.x, v.fog.y, v.fog.z);
        glBindVertexArray(effectArray.get());
        glBindBuffer(GL_ARRAY_BUFFER, effectBuffer.get());
        // A fresh store each frame, so the driver never waits for last frame's draw to finish.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectVertices.size() * sizeof(EffectVertex)),
                     effectVertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices.size()));
        stats.triangles += effectVertices.size() / 3;
        ++stats.glDraws;
    }

    void freeGoneMeshes() {
        std::erase_if(meshes, [](const auto& entry) { return entry.second.source.expired(); });
    }
};

namespace {

// Mesa's software rasterisers name themselves in the renderer string.
bool softwareGl() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view renderer = name ? name : "";
    return renderer.find("llvmpipe") != std::string_view::npos ||
           renderer.find("softpipe") != std::string_view::npos;
}

}  // namespace

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()), stillLayer_(softwareGl()) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::draw(const RenderFrame& frame, int width, int height) {
    stats_ = {};
    Impl& impl = *impl_;
    const bool world = frame.camera && width > 0 && height > 0;
    // Other passes (the overlay) leave their state; set everything the scene relies on.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glProvokingVertex(GL_LAST_VERTEX_CONVENTION);  // the welded meshes' face values sit last
    const Color clear = frame.camera && frame.sky.sky ? frame.sky.horizon : frame.clearColour;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearDepth(1.0);
    if (!world) {
        // Nothing is depth-tested without a world, so the depth stays as the last world left it (and
        // with it a kept still layer).
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        drawWorld(frame, width, height);
    }
    impl.freeGoneMeshes();
    stats_.cachedMeshes = impl.meshes.size();
#ifndef NDEBUG
    if (const std::string errors = takeGlErrors(); !errors.empty()) {
        const std::string line = "scene renderer: " + errors;
        if (Engine* engine = Engine::currentOrNull())
            engine->log().write(line);
        else
            std::cerr << line << '\n';
    }
#endif
}

void SceneRenderer::drawWorld(const RenderFrame& frame, int width, int height) {
    Impl& impl = *impl_;
    GLint bound = 0;  // the window's framebuffer or an offscreen picture's
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const auto target = static_cast<GLuint>(bound);
    const StillCache::Plan& plan = impl.still.next(frame, width, height, target, stillLayer_, stillWorld_);
    stats_.still = plan.step;
    stats_.stillWhole = plan.whole;
    if (plan.step == StillCache::Step::Reuse && plan.whole) {
        // Nothing changed: the kept picture is the whole world. Drawn, not copied: software GL copies
        // between framebuffers on this thread, where a draw is shared among its rasterisers.
        impl.kept.restoreColour(target);
        ++stats_.glDraws;
        glBindVertexArray(0);
        glUseProgram(0);
        return;
    }
    const bool keepLayer = plan.step == StillCache::Step::DrawAndKeep && !plan.whole;

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const FrameValues values = frameValues(frame, aspect);
    impl.setFrameUniforms(values);
    if (plan.step == StillCache::Step::Reuse) {
        // The kept depth wherever last frame's moving meshes wrote theirs (the rest of the depth
        // buffer still holds the kept depth), then the kept picture.
        if (plan.depthToRestore)
            impl.kept.restoreDepth(target, *plan.depthToRestore);
        impl.kept.restoreColour(target);
        ++stats_.glDraws;
    } else {
        // Under a sky the clear gives the horizon colour, which is the sky's own below the horizon.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The sky first, with no depth test: software GL fills its pixels faster than it could test
        // them against the meshes' depth, and the meshes then simply cover it.
        if (frame.sky.sky) {
            impl.drawSky(frame, aspect, stats_);
            // Software GL's worker threads fill the sky while this thread works through the meshes'
            // vertices, which would otherwise keep them waiting.
            glFlush();
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (keepLayer) {
        impl.drawMeshes(plan.still, values, stats_, batchSmall_);
        if (!impl.kept.keep(target, width, height)) {
            // No copy of this framebuffer's depth can be made: draw every frame afresh from now on.
            impl.still.forget();
            stillLayer_ = false;
            stats_.still = StillCache::Step::Draw;
        }
    }
    // Everything when drawing afresh or keeping the whole world, else what is not in the layer.
    impl.drawMeshes(plan.moving, values, stats_, batchSmall_);
    // Software GL rasterises what was flushed on its worker threads while this thread goes on
    // with the transparent meshes and the overlay.
    glFlush();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    pointTo(frame.transparent, impl.transparent);
    impl.drawMeshes(impl.transparent, values, stats_, false);
    impl.drawEffects(frame, values, stats_);
    glDisable(GL_DEPTH_TEST);
    impl.drawVeil(frame, stats_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    if (plan.step == StillCache::Step::DrawAndKeep && plan.whole && !impl.kept.keep(target, width, height)) {
        // Nothing can be kept of this framebuffer: the next still frame is drawn again.
        impl.still.forget();
        stats_.still = StillCache::Step::Draw;
        stats_.stillWhole = false;
    }
}

void SceneRenderer::setStillLayer(bool on) {
    stillLayer_ = on;
    if (!on)
        impl_->still.forget();
}

void SceneRenderer::setStillWorld(bool on) {
    stillWorld_ = on;
    if (!on)
        impl_->still.forget();
}

}  // namespace eyrie
