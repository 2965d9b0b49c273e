/*
 * Puts a shared, ready-made island on an entity and answers questions about it in world space.
 * Activation fetches the world for the recipe's name from ArtLibrary and hands its meshes, level
 * meshes and heights to the entity and its "Props" child. The queries read that same world,
 * shifting by the entity's position on the way in and out. Until a world is held they fall back to
 * the entity's own position.
 */
#include "engine/art/terrain.h"

#include "engine/art/art_library.h"
#include "engine/art/terrain_world.h"
#include "engine/physics.h"
#include "engine/render/render_components.h"

namespace eyrie {

// Activating again with the same recipe keeps what is there. A failed lookup leaves world_ null,
// so the next activation tries again.
void Terrain::onActivate() {
    if (!world_ || builtRecipe_ != recipe)
        build();
}

void Terrain::build() {
    world_ = ArtLibrary::of(engine()).terrainWorld(recipe);
    builtRecipe_ = recipe;
    if (!world_) {
        engine().log().write("Terrain: no terrain recipe \"" + recipe + "\" in art.json (it has " +
                             ArtLibrary::of(engine()).terrainNames() + ")");
        // Nothing of an island built earlier stays on show.
        if (auto* ground = entity().get<MeshRenderer>()) {
            ground->setMesh(nullptr);
            ground->setLevels(nullptr);
        }
        if (props_ && props_->get<MeshRenderer>()) {
            props_->get<MeshRenderer>()->setMesh(nullptr);
            props_->get<MeshRenderer>()->setLevels(nullptr);
        }
        return;
    }
    MeshRenderer* ground = entity().get<MeshRenderer>();
    if (!ground)
        ground = &entity().add<MeshRenderer>();
    ground->setMesh(world_->ground());
    ground->setLevels(world_->groundLevels());
    if (auto* collider = entity().get<HeightfieldCollider>()) {
        // The ground mesh's corners start from this same origin, so collision and drawing line up.
        collider->center = world_->gridOrigin();
        collider->setHeightfield(world_->heightfield());
    }
    // An existing child is taken over before one is created, so building again does not add a
    // second set of props.
    if (!props_)
        props_ = entity().findChild("Props");
    if (!props_)
        props_ = &engine().createEntity("Props", &entity());
    MeshRenderer* props = props_->get<MeshRenderer>();
    if (!props)
        props = &props_->add<MeshRenderer>();
    props->setMesh(world_->props());
    props->setLevels(world_->propsLevels());
}

Vec3 Terrain::toWorld(const Vec3& local) const {
    return transform().position() + local;
}

float Terrain::heightAt(float x, float z) const {
    const Vec3 origin = transform().position();
    if (!world_)
        return origin.y;
    // With the entity at (100, 5, 0), asking for x = 130 samples local x = 30 and adds 5 to the
    // result.
    return origin.y + world_->heightAt(x - origin.x, z - origin.z);
}

float Terrain::waterLevel() const {
    return transform().position().y + (world_ ? world_->places().waterLevel : 0);
}

bool Terrain::waterCovers(float x, float z) const {
    // Ground exactly at the surface counts as dry. Before the build both sides equal the entity's
    // height, so nothing is covered.
    return heightAt(x, z) < waterLevel();
}

bool Terrain::underWater(const Vec3& point) const {
    // The cheap test comes first: a point above the surface never samples the ground.
    return point.y < waterLevel() && waterCovers(point.x, point.z);
}

Vec3 Terrain::lakeCentre() const {
    return toWorld(world_ ? world_->places().lakeCentre : Vec3(0));
}

std::vector<Vec3> Terrain::riverPoints() const {
    std::vector<Vec3> out;
    if (world_) {
        for (const Vec3& p : world_->places().river)
            out.push_back(toWorld(p));
    }
    return out;
}

Vec3 Terrain::nestLedge() const {
    return toWorld(world_ ? world_->places().nestLedge : Vec3(0));
}

Vec3 Terrain::peak() const {
    return toWorld(world_ ? world_->places().peak : Vec3(0));
}

void Terrain::checkContent(std::vector<std::string>& problems) const {
    const ArtLibrary& art = ArtLibrary::of(engine());
    if (!art.terrainRecipe(recipe))
        problems.push_back("no terrain recipe \"" + recipe + "\" in art.json (it has " + art.terrainNames() +
                           ")");
}

void Terrain::reflect(Reflector<Terrain>& r) {
    r.field("recipe", &Terrain::recipe);
    r.check(&Terrain::checkContent);
}

}  // namespace eyrie
