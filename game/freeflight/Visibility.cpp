/*
 * Applies one flag to the mesh renderer at start; an object without a renderer is passed over
 * there and reported by checkBuilt instead.
 */
#include "game/freeflight/Visibility.h"

#include "engine/render.h"

namespace eyrie::game {

void Visibility::onStart() {
    if (MeshRenderer* mesh = entity().get<MeshRenderer>())
        mesh->setEnabled(visible);
}

void Visibility::checkBuilt(std::vector<std::string>& problems) const {
    if (!entity().get<MeshRenderer>())
        problems.push_back("the object has no MeshRenderer to show or hide");
}

void Visibility::reflect(Reflector<Visibility>& r) {
    r.field("visible", &Visibility::visible);
    r.checkBuilt(&Visibility::checkBuilt);
}

}  // namespace eyrie::game
