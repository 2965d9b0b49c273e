// The inspector (F1 in a window): a Dear ImGui window listing the entity tree of the loaded scenes;
// picking an entity shows its components and their reflected fields with live values, as
// eyrie::inspect() reads them. Drawn between OverlayRenderer::beginFrame and endFrame.
#pragma once

#include "engine/core.h"

namespace eyrie {

class InspectorOverlay {
  public:
    void toggle() { open_ = !open_; }
    bool isOpen() const { return open_; }
    void setOpen(bool open) { open_ = open; }

    // Draws the inspector's windows when it is open; nothing otherwise.
    void draw(Engine& engine);

    // The entity whose components are shown; null when none is picked (or it was destroyed).
    Entity* picked() const { return picked_.get(); }
    void pick(Entity* entity) { picked_ = entity; }

  private:
    float hierarchyHeight(float available) const;
    void splitter(float total);

    bool open_ = false;
    float treeShare_ = 0.5f;           // of the height below the header, while an entity is picked
    float treeContentHeight_ = 10000;  // the tree's rows as last drawn (at first: as much as it may)
    Ref<Entity> picked_;
    const Entity* revealed_ = nullptr;  // the pick whose ancestors the tree has been opened to show
};

}  // namespace eyrie
