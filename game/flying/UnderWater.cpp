/*
 * Tests two points against the terrain's water each frame, the eagle's and the drawing camera's,
 * and passes both answers to show(), which alone changes the warning, the skies and the stored
 * flags. Terrain and skies are looked up once at the start, so a sky added later is not affected.
 */
#include "game/flying/UnderWater.h"

#include "game/services/SceneLevelManager.h"

namespace eyrie::game {

void UnderWater::findWorld() {
    terrain_ = Ref<Terrain>(engine().findFirst<Terrain>());
    skies_.clear();
    const std::vector<Atmosphere*> skies = engine().findAll<Atmosphere>(true);
    skies_.reserve(skies.size());
    for (Atmosphere* sky : skies)
        skies_.emplace_back(sky);
}

void UnderWater::onStart() {
    findWorld();
    show(false, false);
}

void UnderWater::onFrame() {
    const Terrain* terrain = terrain_.get();
    // Without a terrain both states are cleared, not left at their last values.
    if (!terrain) {
        show(false, false);
        return;
    }
    const Camera* camera = Camera::drawing(engine());
    // Once the flight has ended there is nothing left to pull up from: the warning would only sit
    // behind the results.
    show(!SceneLevelManager::FlightOver() && terrain->underWater(transform().position()),
         camera && terrain->underWater(camera->transform().position()));
}

// Clears the shared skies too, which would otherwise keep their underwater state.
void UnderWater::onDeactivate() {
    show(false, false);
}

void UnderWater::show(bool eagle, bool view) {
    eagleUnder_ = eagle;
    viewUnder_ = view;
    if (pullUp && pullUp->activeSelf() != eagle)
        pullUp->setActive(eagle);
    for (const Ref<Atmosphere>& sky : skies_)
        if (sky)
            sky->underWater = view;
}

void UnderWater::reflect(Reflector<UnderWater>& r) {
    r.field("pullUp", &UnderWater::pullUp);
    r.readOnly("eagleUnder", &UnderWater::eagleUnder_);
    r.readOnly("viewUnder", &UnderWater::viewUnder_);
}

}  // namespace eyrie::game
