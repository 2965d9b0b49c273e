// A reflected record or list built afresh on each look, with its type (see reflection.h): what an
// engine system shows of its state ("audio", "ads"), or a component's view of what it is doing (an
// animator's layers). Whoever reads it, the inspector or a scenario, walks its fields as it walks a
// component's; it is the one description of that state.
//
//   Snapshot state = engine.systemState("audio");
//   if (state) for (const FieldInfo& f : state.type->fields) ...   // state.storage() is the record
#pragma once

#include <memory>

namespace eyrie {

struct FieldType;

struct Snapshot {
    const FieldType* type = nullptr;  // a record or list type; null when there is nothing to show
    std::shared_ptr<void> value;      // of the type's C++ class

    void* storage() const { return value.get(); }
    explicit operator bool() const { return type != nullptr; }
};

}  // namespace eyrie
