// The still-picture cache's bookkeeping for a still layer: when a frame is drawn, kept or shown
// again, which draws are still, and where last frame's moving meshes wrote depth.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/math/camera.h"
#include "engine/render/still_cache.h"

namespace eyrie {
namespace {

using Step = StillCache::Step;
constexpr int kWidth = 320, kHeight = 240;

// A mesh of `triangles` triangles (their shape does not matter here).
std::shared_ptr<const Mesh> meshOf(std::size_t triangles) {
    Mesh mesh;
    mesh.vertices.resize(3);
    // Only the count of triangles matters here, so all of them share the three vertices. The
    // modulo below keeps each index at 0, 1 or 2, inside the vertex array however many triangles
    // are asked for.
    mesh.indices.assign(triangles * 3, 0);
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        mesh.indices[i] = static_cast<std::uint32_t>(i % 3);
    return std::make_shared<const Mesh>(std::move(mesh));
}

// A world seen by a still camera: big still ground, a small eagle that can move, optional water.
struct World {
    Entity* ground = reinterpret_cast<Entity*>(0x100);  // told apart only; never dereferenced
    Entity* eagle = reinterpret_cast<Entity*>(0x200);
    Entity* lake = reinterpret_cast<Entity*>(0x300);
    // Their renderers' sequences in the render world.
    static constexpr std::uint64_t kGround = 1, kEagle = 2, kLake = 3;
    // Exactly the minimum, so the ground alone is enough for a kept picture. The mesh is made once
    // and shared by the frames, so its pointer stays the same from frame to frame.
    std::shared_ptr<const Mesh> groundMesh = meshOf(StillCache::kMinStillTriangles);
    std::shared_ptr<const Mesh> eagleMesh = meshOf(50);
    std::shared_ptr<const Mesh> lakeMesh = meshOf(StillCache::kMinStillTriangles);
    Camera* camera = reinterpret_cast<Camera*>(0x400);

    // A draw of renderer `sequence` whose look is `version`: the render world gives a new version
    // whenever a renderer's look changes.
    static MeshDraw drawOf(const Entity* entity, std::uint64_t sequence, std::uint64_t version,
                           std::shared_ptr<const Mesh> mesh, const Vec3& at, float radius) {
        MeshDraw d;
        d.entity = entity;
        d.sequence = sequence;
        d.version = version;
        d.mesh = std::move(mesh);
        d.model = glm::translate(Mat4(1.f), at);
        d.centre = at;
        d.radius = radius;
        return d;
    }

    // The eagle's look version follows where it is; the ground's is `groundVersion`.
    RenderFrame frame(const Vec3& eagleAt = Vec3(0, 0, 10), const Vec3& cameraAt = Vec3(0),
                      std::uint64_t groundVersion = 1) const {
        RenderFrame f;
        f.camera = camera;
        f.view.position = cameraAt;
        // The bounding sphere takes in the camera: its centre is about 50.2 units from the origin
        // and its radius is 60.
        f.opaque.push_back(drawOf(ground, kGround, groundVersion, groundMesh, Vec3(0, -5, 50), 60));
        // Stands in for the render world's version by turning x and y into a number: (0, 0.5, 10)
        // gives 1050 and (-2, 0, 10) gives 980. The base of 1000 keeps small negative positions
        // above zero before the cast to unsigned. z is left out, so a move along z alone would
        // keep the old version and pass for standing still.
        const auto eagleVersion = static_cast<std::uint64_t>(1000 + 10 * (eagleAt.x + 10 * eagleAt.y));
        f.opaque.push_back(drawOf(eagle, kEagle, eagleVersion, eagleMesh, eagleAt, 1));
        return f;
    }
};

// Turns a step into a word, so that a failed check prints "keep" or "reuse". The last branch takes
// whatever is neither Draw nor DrawAndKeep.
std::string stepName(Step s) {
    return s == Step::Draw ? "draw" : s == Step::DrawAndKeep ? "keep" : "reuse";
}

TEST(StillCache, KeepsWhatStoodStillForAFewFramesAndShowsItAgainUntilItChanges) {
    World w;
    struct Case {
        const char* what;
        RenderFrame frame;
        Step step;
        std::size_t still;  // draws of the layer drawn or shown again this frame
    };
    // The eagle is where the row before puts it, so the added draw is the only news in this frame.
    // It has a sequence the layer has not met, and must land among the moving draws without
    // spoiling the kept ground.
    RenderFrame newMesh = w.frame(Vec3(0, 2, 10));
    newMesh.opaque.push_back(World::drawOf(w.lake, World::kLake, 1, w.eagleMesh, Vec3(3, 0, 10), 1));
    const RenderFrame groundMoved = w.frame(Vec3(0, 3, 10), Vec3(0), 2);
    const Case cases[] = {
        {"first frame", w.frame(), Step::Draw, 0},
        {"the same once, the eagle flying", w.frame(Vec3(0, 0.5f, 10)), Step::Draw, 0},
        {"the same twice: the ground joins the layer", w.frame(Vec3(0, 1, 10)), Step::DrawAndKeep, 1},
        {"the eagle moves", w.frame(Vec3(0, 2, 10)), Step::Reuse, 1},
        {"a new mesh is drawn as moving", newMesh, Step::Reuse, 1},
        {"the ground moves", groundMoved, Step::Draw, 0},
        {"the camera moves", w.frame(Vec3(0, 3, 10), Vec3(0, 0, 1)), Step::Draw, 0},
        {"still once", w.frame(Vec3(0, 3.5f, 10), Vec3(0, 0, 1)), Step::Draw, 0},
        {"still twice", w.frame(Vec3(0, 3.7f, 10), Vec3(0, 0, 1)), Step::DrawAndKeep, 1},
        {"shown again", w.frame(Vec3(0, 4, 10), Vec3(0, 0, 1)), Step::Reuse, 1},
        {"the ground's look changes", w.frame(Vec3(0, 4.5f, 10), Vec3(0, 0, 1), 3), Step::Draw, 0},
    };
    // One layer runs through all the rows, so their order is part of the test: each row's step
    // depends on the frames before it. A change to the ground or the camera starts the wait again,
    // and the ground is kept on the third unchanged frame, counting the one that brought the
    // change.
    StillCache layer;
    for (const Case& c : cases) {
        const StillCache::Plan& plan = layer.next(c.frame, kWidth, kHeight, 0, true, false);
        EXPECT_EQ(stepName(plan.step), stepName(c.step)) << c.what;
        EXPECT_EQ(plan.still.size(), c.still) << c.what;
        // Nothing may be lost or drawn twice between the two lists. In the new mesh's row, one
        // still draw and two moving ones make up the frame's three.
        EXPECT_EQ(plan.still.size() + plan.moving.size(), c.frame.opaque.size())
            << c.what << ": every draw, once";
        for (const MeshDraw* still : plan.still)
            EXPECT_EQ(still->entity, w.ground) << c.what;
    }
}

TEST(StillCache, OpaqueWaterMovesWithTimeAndIsNeverKept) {
    World w;
    // All frames are built before the first call and outlive the last one, because the plan holds
    // pointers to draws that are read at the end.
    std::vector<RenderFrame> frames;
    for (int i = 0; i < StillCache::kStillFrames; ++i) {
        // The eagle climbs one unit a frame, so its version changes each time and it cannot join
        // the still draws counted below.
        frames.push_back(w.frame(Vec3(0, float(i), 10)));
        // The water has the same version, place and mesh in each frame, and enough triangles to be
        // kept. Only its shading sets it apart from still ground.
        MeshDraw water = World::drawOf(w.lake, World::kLake, 1, w.lakeMesh, Vec3(0, 0, 40), 50);
        water.shading = Shading::Water;
        frames.back().opaque.push_back(water);
    }
    StillCache layer;
    for (int i = 0; i < StillCache::kStillFrames - 1; ++i)
        layer.next(frames[static_cast<std::size_t>(i)], kWidth, kHeight, 0, true, false);
    const StillCache::Plan& plan = layer.next(frames.back(), kWidth, kHeight, 0, true, false);
    ASSERT_EQ(stepName(plan.step), "keep");
    ASSERT_EQ(plan.still.size(), 1u);
    EXPECT_EQ(plan.still.front()->entity, w.ground);
}

TEST(StillCache, AnotherSizeTargetOrAForgottenPictureIsDrawnAfresh) {
    World w;
    struct Case {
        const char* what;
        int width;
        std::uint32_t target;
        // Forgetting loses the picture but not the count of unchanged frames, so the next frame is
        // kept at once. A new size or framebuffer gives a plain draw instead.
        bool forget;
        const char* step;
    };
    const Case cases[] = {
        {"another size", kWidth + 1, 0, false, "draw"},
        {"another framebuffer", kWidth, 7, false, "draw"},
        {"the picture was lost: it is kept anew", kWidth, 0, true, "keep"},
    };
    for (const Case& c : cases) {
        // A fresh layer for each row, brought to the point of reuse first, so that the one change
        // under test explains the step that follows.
        StillCache layer;
        for (int i = 0; i < StillCache::kStillFrames; ++i)
            layer.next(w.frame(), kWidth, kHeight, 0, true, false);
        ASSERT_EQ(stepName(layer.next(w.frame(), kWidth, kHeight, 0, true, false).step), "reuse") << c.what;
        if (c.forget)
            layer.forget();
        EXPECT_EQ(stepName(layer.next(w.frame(), c.width, kHeight, c.target, true, false).step), c.step)
            << c.what;
    }
}

TEST(StillCache, TooFewStillTrianglesAreNotWorthKeeping) {
    World w;
    // One triangle short of the minimum. The eagle has to keep moving in the loop, since its 50
    // triangles could otherwise make up the difference.
    w.groundMesh = meshOf(StillCache::kMinStillTriangles - 1);
    StillCache layer;
    for (int i = 0; i < 6; ++i) {
        const RenderFrame frame = w.frame(Vec3(0, float(i), 10));  // the eagle flies
        EXPECT_EQ(stepName(layer.next(frame, kWidth, kHeight, 0, true, false).step), "draw") << "frame " << i;
    }
}

TEST(StillCache, ShowingAgainPutsBackTheDepthWhereLastFramesMovingMeshesWere) {
    World w;
    StillCache layer;
    for (int i = 0; i < StillCache::kStillFrames - 1; ++i)
        layer.next(w.frame(), kWidth, kHeight, 0, true, false);
    // The eagle jumps from x = 0 to x = -2 in the very frame that is kept, so it is drawn as
    // moving there and only the ground enters the picture.
    const RenderFrame kept = w.frame(Vec3(-2, 0, 10));
    ASSERT_EQ(stepName(layer.next(kept, kWidth, kHeight, 0, true, false).step), "keep");
    const RenderFrame later = w.frame(Vec3(2, 0, 10));
    const StillCache::Plan plan = layer.next(later, kWidth, kHeight, 0, true, false);
    ASSERT_EQ(stepName(plan.step), "reuse");
    ASSERT_TRUE(plan.depthToRestore.has_value());
    // Where the eagle was when kept (left of the centre), not where it is now.
    const Mat4 viewProjection = projectionMatrix(kept.view, float(kWidth) / kHeight) * viewMatrix(kept.view);
    const auto expected =
        StillCache::screenRect(viewProjection, kept.view.nearPlane, Vec3(-2, 0, 10), 1, kWidth, kHeight);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(*plan.depthToRestore, *expected);
    // The eagle's sphere spanned x from -3 to -1, left of the middle column at 160, with two
    // pixels of slack allowed. A box around its present place at x = 2 would reach well past that.
    EXPECT_LT(plan.depthToRestore->x1, kWidth / 2 + 2);
}

TEST(StillCache, ScreenRectBoundsASphereAndGivesTheWholeScreenWhenItReachesTheCamera) {
    CameraView view;
    const Mat4 vp = projectionMatrix(view, float(kWidth) / kHeight) * viewMatrix(view);
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        std::optional<PixelBox> rect;  // nullopt: nothing on screen
    };
    const PixelBox screen{0, 0, kWidth, kHeight};
    const Case cases[] = {
        {"around the camera", Vec3(0, 0, 0.5f), 1, screen},
        {"across the near plane", Vec3(0, 0, 1), 0.9f, screen},
        {"behind the camera, out of sight", Vec3(0, 0, -20), 1, std::nullopt},
        {"far to the right, off screen", Vec3(100, 0, 10), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto rect = StillCache::screenRect(vp, view.nearPlane, c.centre, c.radius, kWidth, kHeight);
        EXPECT_EQ(rect.has_value(), c.rect.has_value()) << c.what;
        // Reading an empty optional is undefined, so the boxes are compared only when both exist.
        // The check above has already reported a mismatch.
        if (rect && c.rect) {
            EXPECT_EQ(*rect, *c.rect) << c.what;
        }
    }
    // In front: the box holds the sphere's outline (its widest points left, right, up and down).
    const Vec3 centre(1, 0.5f, 10);
    const auto rect = StillCache::screenRect(vp, view.nearPlane, centre, 1, kWidth, kHeight);
    ASSERT_TRUE(rect.has_value());
    for (const Vec3& edge : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0)}) {
        const Vec3 p = worldToScreen(view, Vec2(kWidth, kHeight), centre + edge);
        EXPECT_GE(p.x, rect->x0);
        EXPECT_LE(p.x, rect->x1);
        EXPECT_GE(p.y, rect->y0);
        EXPECT_LE(p.y, rect->y1);
    }
    // The whole screen would also hold the four points above, so this limit is what shows that the
    // box is fitted to the sphere.
    EXPECT_LT(rect->x1 - rect->x0, kWidth / 2) << "a small box for a small, far sphere";
}

}  // namespace
}  // namespace eyrie
