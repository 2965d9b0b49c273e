// `RenderWorld`: what the renderer draws, kept by the drawables themselves. Mesh renderers, suns and
// atmospheres join it as they activate and leave as they deactivate (or are disabled or destroyed);
// particle bursts and trails keep their own list in the animation module (ActiveEffects), which the
// world reads. Gathering a frame therefore visits only what is drawable, with no walk of the scene
// and no type tests, and reuses the frame's memory, so a steady frame allocates nothing.
//
// Each renderer's slot keeps a stamp of its transform chain (the version of its entity's transform
// and of every parent, as the physics world stamps its colliders) and what was worked out from it
// (the model matrix, the bounding sphere in the world). While the stamp holds nothing is worked out
// again. Each slot also counts a look version that changes whenever what it shows changes (its mesh,
// where it is, its tint, shading, transparency or fog), compared bit for bit so that setting a value
// to what it already was is no change; the still-picture cache reads "unchanged" from it.
//
//   RenderFrame frame;                       // kept from frame to frame
//   gatherFrame(engine, frame);              // render_frame.h: the drawing camera's view of this world
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/render/mesh.h"
#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"

namespace eyrie {

class Camera;

class RenderWorld {
  public:
    // The run's render world (one per engine, made on first use, so headless runs gather the same).
    static RenderWorld& of(Engine& engine);

    // Called by the components as they become active and inactive.
    void add(MeshRenderer& renderer);
    void remove(MeshRenderer& renderer);
    void add(SunLight& sun);
    void remove(SunLight& sun);
    void add(Atmosphere& atmosphere);
    void remove(Atmosphere& atmosphere);

    std::size_t rendererCount() const { return rendererCount_; }

    // Fills `frame` with what `camera` sees at the engine's screen size: the sky and sun, the meshes
    // in view (opaque near first, transparent far first), the particles and trails. `frame`'s lists
    // are reused, so a frame like the last one allocates nothing.
    void gather(Engine& engine, const Camera& camera, RenderFrame& frame);

    // The transform versions of a chain this deep are kept; a deeper chain is worked out every frame.
    static constexpr std::size_t kChainDepth = 6;

  private:
    struct Stamp {
        std::uint32_t versions[kChainDepth] = {};
        std::uint32_t depth = kChainDepth + 1;  // kChainDepth + 1: deeper than kept (or none), never matches
        bool operator==(const Stamp& other) const;
    };
    static Stamp stampOf(const Transform& transform);

    struct Slot {
        MeshRenderer* renderer = nullptr;  // null: left, a hole until the next gather closes it
        std::uint64_t sequence = 0;        // registration order, unique for the run
        // The mesh found for the renderer's name (or its run-time mesh), with what it was found for.
        std::shared_ptr<const Mesh> mesh;
        std::string meshName;
        std::uint64_t libraryVersion = ~std::uint64_t(0);
        const Mesh* sphereMesh = nullptr;  // the mesh `localCentre` and `localRadius` belong to
        Vec3 localCentre;
        float localRadius = 0;
        // Worked out from the transform while `stamp` holds.
        Stamp stamp;
        Mat4 model{1.f};
        Vec3 centre;
        float radius = 0;
        float largestScale = 0;
        // The look last gathered, and its version.
        const Mesh* shownMesh = nullptr;
        Color tint;
        Shading shading = Shading::Lit;
        bool transparent = false;
        bool fog = true;
        std::uint64_t version = 0;
    };

    const std::shared_ptr<const Mesh>& meshOf(Slot& slot, const MeshLibrary& library) const;
    bool place(Slot& slot);
    // Notes this frame's look of the slot; a new version when it differs from the last one.
    static void note(Slot& slot, const Mesh* shown, Color tint, Shading shading, bool transparent, bool fog);
    void closeHoles();

    std::vector<Slot> slots_;  // in registration order
    bool holes_ = false;
    std::size_t rendererCount_ = 0;
    std::uint64_t nextSequence_ = 0;
    std::vector<SunLight*> suns_;  // in activation order: the first present one shines
    std::vector<Atmosphere*> atmospheres_;
    std::vector<TrailStrip> spareStrips_;  // strips a frame no longer needed, kept with their memory
};

}  // namespace eyrie
