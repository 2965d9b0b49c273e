/*
 * Finds an engine's overlay layers through a run slot keyed by a constant's address.
 */
#include "engine/render/overlay_layer.h"

namespace eyrie {

namespace {
const char kOverlayLayersKey = 0;
}

OverlayLayers& OverlayLayers::of(Engine& engine) {
    return engine.runSlot<OverlayLayers>(&kOverlayLayersKey, {});
}

}  // namespace eyrie
