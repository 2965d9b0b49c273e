// What an engine system shows of its own state to the inspector and to scenarios: a reflected record
// (see reflection.h) built afresh on each look, under a short name ("audio", "ads"). The record is the
// one description of that state; whoever reads it walks its fields as it walks a component's.
//
//   SystemState state = engine.systemState("audio");
//   if (state) for (const FieldInfo& f : state.type->fields) ...   // state.storage() is the record
#pragma once

#include <memory>

namespace eyrie {

struct FieldType;

struct SystemState {
    const FieldType* type = nullptr;  // a record type; null when the system shows nothing
    std::shared_ptr<void> record;     // the record, of the type's C++ class

    void* storage() const { return record.get(); }
    explicit operator bool() const { return type != nullptr; }
};

}  // namespace eyrie
