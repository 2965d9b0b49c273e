// What an object holds, as the window's inspector draws it and tests read it: each component with its
// reflected fields and their current values, lists, records and events opened into children.
//
//   for (const InspectedComponent& c : inspect(entity))
//       for (const InspectedField& f : c.fields) draw(f.name, f.type, f.value, f.children);
#pragma once

#include <string>
#include <vector>

#include "engine/core/entity.h"

namespace eyrie {

class Engine;

struct InspectedField {
    std::string name;  // the field's name, or "[0]" for a list element or an event's call
    std::string type;  // typeLabel: "float", "Ref<Slider>", "list of LevelsData"
    // Scalars as formatValue writes them (texts in double quotes); references as the target's path or
    // "null"; lists "3 items"; events "2 calls"; records empty (their fields are the children).
    std::string value;
    std::vector<InspectedField> children;  // list elements, record fields, event calls
};

struct InspectedComponent {
    std::string type;  // the registered name, or "(unregistered)" (then no fields)
    bool enabled = true;
    std::vector<InspectedField> fields;
};

// The entity's components in order, with their fields as they are now.
std::vector<InspectedComponent> inspect(const Entity& entity);

// The engine systems that show their state (the mixer, the ad networks), each as a component named
// after its state ("audio", "ads") with the state's fields as they are now.
std::vector<InspectedComponent> inspectSystems(const Engine& engine);

}  // namespace eyrie
