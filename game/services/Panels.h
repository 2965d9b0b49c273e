// Showing and hiding the scene objects that screens reference (panels, dialogs, bars, hints,
// cameras). A reference the scene left empty, or whose object is gone, is skipped: a screen with one
// object fewer still works.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

inline void show(const Ref<Entity>& object) {
    if (object)
        object->setActive(true);
}

inline void hide(const Ref<Entity>& object) {
    if (object)
        object->setActive(false);
}

// Replays, from its beginning, the pop-in tween on a dialog's first child (its card).
inline void replayPopIn(const Ref<Entity>& dialog) {
    if (!dialog)
        return;
    if (Entity* card = dialog->child(0))
        if (PopInTween* tween = card->get<PopInTween>())
            tween->Replay();
}

// The text of the object's label, when it has one.
inline void setLabelText(const Ref<Entity>& object, const std::string& text) {
    if (object)
        if (Label* label = object->get<Label>())
            label->text = text;
}

}  // namespace eyrie::game
