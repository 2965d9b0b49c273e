/*
 * Connects the scene's meshes, sun and atmosphere to the renderer. Activation adds a component to
 * its engine's render world and deactivation takes it out, so the two must stay paired. The
 * reflect methods list the fields content can set and attach the checks that report bad values as
 * readable problems. registerRenderTypes puts these types, along with the cameras and horizon
 * marks, into the global type registry.
 */
#include "engine/render/render_components.h"

#include "engine/render/camera.h"
#include "engine/render/free_camera.h"
#include "engine/render/horizon_marks.h"
#include "engine/render/render_world.h"

namespace eyrie {

std::shared_ptr<const Mesh> MeshRenderer::drawnMesh() const {
    if (runtimeMesh_)
        return runtimeMesh_;
    if (mesh.empty())
        return nullptr;
    // Looked up by name on every call, so a mesh replaced in the library shows up at the next one.
    return MeshLibrary::of(engine()).find(mesh.name);
}

void MeshRenderer::onActivate() {
    RenderWorld::of(engine()).add(*this);
}

void MeshRenderer::onDeactivate() {
    RenderWorld::of(engine()).remove(*this);
}

void SunLight::onActivate() {
    RenderWorld::of(engine()).add(*this);
}

void SunLight::onDeactivate() {
    RenderWorld::of(engine()).remove(*this);
}

void Atmosphere::onActivate() {
    RenderWorld::of(engine()).add(*this);
}

void Atmosphere::onDeactivate() {
    RenderWorld::of(engine()).remove(*this);
}

void MeshRenderer::checkContent(std::vector<std::string>& problems) const {
    // shadingKind falls back to lit for an unknown name, so without this check a misspelt shading
    // would be drawn as lit with no message.
    if (!parseShading(material.shading)) {
        problems.push_back("unknown material shading \"" + material.shading +
                           "\" (expected \"lit\", \"unlit\" or \"water\")");
    }
}

void Atmosphere::checkContent(std::vector<std::string>& problems) const {
    // Written as a negated "greater than" so that a value that is not a number is reported too.
    // Equal distances also fail: 60 and 60 leave the fog no range to grow over.
    if (!(waterFogEnd > waterFogStart))
        problems.push_back("waterFogEnd (" + formatNumber(waterFogEnd) +
                           ") must be greater than waterFogStart (" + formatNumber(waterFogStart) + ")");
}

// The run-time mesh, the levels and the render slot are left out, as they are state set by code
// and not content.
void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.field("mesh", &MeshRenderer::mesh);
    r.field("material", &MeshRenderer::material);
    r.field("fog", &MeshRenderer::fog);
    r.check(&MeshRenderer::checkContent);
}

void SunLight::reflect(Reflector<SunLight>& r) {
    r.field("colour", &SunLight::colour);
    r.field("intensity", &SunLight::intensity);
    r.field("ambient", &SunLight::ambient);
}

void Atmosphere::reflect(Reflector<Atmosphere>& r) {
    r.field("skyTop", &Atmosphere::skyTop);
    r.field("skyHorizon", &Atmosphere::skyHorizon);
    r.field("fogColour", &Atmosphere::fogColour);
    r.field("fogStart", &Atmosphere::fogStart);
    r.field("fogEnd", &Atmosphere::fogEnd);
    r.field("fog", &Atmosphere::fog);
    r.field("waterColour", &Atmosphere::waterColour);
    r.field("waterFogStart", &Atmosphere::waterFogStart);
    r.field("waterFogEnd", &Atmosphere::waterFogEnd);
    r.field("waterTint", &Atmosphere::waterTint);
    // State of the running game, unlike the settings above, hence listed as read-only.
    r.readOnly("underWater", &Atmosphere::underWater);
    r.check(&Atmosphere::checkContent);
}

void registerRenderTypes() {
    TypeRegistry& types = TypeRegistry::global();
    types.add<MeshRenderer>("MeshRenderer");
    types.add<SunLight>("SunLight");
    types.add<Atmosphere>("Atmosphere");
    types.add<FreeCamera>("FreeCamera");
    types.add<Camera>("Camera");
    types.add<HorizonMarks>("HorizonMarks");
}

}  // namespace eyrie
