// The components the renderer draws the world from: meshes with their materials, the one sun and
// the sky with its fog. They only hold data (headless runs build them all the same) and join the
// run's render world (render_world.h) while active, where the renderer reads them each frame.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core.h"
#include "engine/render/level_of_detail.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eyrie {

// Draws a mesh at its entity's transform; enabled means visible.
class MeshRenderer : public Component {
  public:
    MeshAsset mesh;  // a mesh of the run's MeshLibrary; empty: nothing, unless a run-time mesh is set
    Material material;
    bool fog = true;  // whether distance fog covers it

    Material& GetMaterial() { return material; }
    // A mesh made at run time (terrain, an eagle's parts); it wins over `mesh` while set.
    void setMesh(std::shared_ptr<const Mesh> mesh) { runtimeMesh_ = std::move(mesh); }
    const std::shared_ptr<const Mesh>& runtimeMesh() const { return runtimeMesh_; }
    // What is drawn: the run-time mesh, else the named one; null when neither exists.
    std::shared_ptr<const Mesh> drawnMesh() const;
    // The same surface in tiles and levels, drawn instead of the mesh while level of detail is on
    // (a terrain's ground and props); null: the mesh is drawn as it is.
    void setLevels(std::shared_ptr<const LevelMesh> levels) { levels_ = std::move(levels); }
    const std::shared_ptr<const LevelMesh>& levels() const { return levels_; }

    // Joins the run's render world while active and enabled.
    void onActivate() override;
    void onDeactivate() override;

    void checkContent(std::vector<std::string>& problems) const;
    static void reflect(Reflector<MeshRenderer>& r);

  private:
    friend class RenderWorld;
    std::shared_ptr<const Mesh> runtimeMesh_;
    std::shared_ptr<const LevelMesh> levels_;
    std::int64_t renderSlot_ = -1;  // its slot in the render world; -1 while not in it
};

// The sun: shines along its entity's forward axis. The first active one in the scene is used.
class SunLight : public Component {
  public:
    Color colour{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    Color ambient{0.42f, 0.47f, 0.56f, 1};  // light from the sky on every side

    void onActivate() override;
    void onDeactivate() override;
    static void reflect(Reflector<SunLight>& r);
};

// The sky gradient and the distance fog. The first active one is used; without one the camera's
// clear colour fills the background and there is no fog.
class Atmosphere : public Component {
  public:
    Color skyTop{0.25f, 0.52f, 0.88f, 1};
    Color skyHorizon{0.78f, 0.89f, 0.97f, 1};
    Color fogColour{0.75f, 0.86f, 0.95f, 1};
    float fogStart = 250;  // metres from the camera where fog begins
    float fogEnd = 1600;   // where it hides everything
    bool fog = true;
    // The view from below the surface of water, while `underWater` is set (at run time, by whoever
    // knows where the water is): the sky and the fog take `waterColour`, the fog closes in to
    // `waterFogStart`..`waterFogEnd`, and `waterTint` lies over the whole picture at its alpha.
    Color waterColour{0.05f, 0.29f, 0.36f, 1};
    float waterFogStart = 0;
    float waterFogEnd = 60;
    Color waterTint{0.04f, 0.3f, 0.4f, 0.35f};
    bool underWater = false;

    void onActivate() override;
    void onDeactivate() override;
    void checkContent(std::vector<std::string>& problems) const;
    static void reflect(Reflector<Atmosphere>& r);
};

// Registers MeshRenderer, SunLight, Atmosphere, FreeCamera, Camera and HorizonMarks.
void registerRenderTypes();

}  // namespace eyrie
