#pragma once

#include "model/field_model.h"

#include <string>
#include <unordered_map>

namespace qcx::params {

// What an entry or choice field of the binding table held at one moment.
struct EntryState {
    std::string text;       // an entry field's text
    int selectedIndex = -1; // a choice field's selected item
};

// The operator's entries and choices as they stood when a write was asked for. The write sends
// these, never what was typed after the request: a keystroke that arrives while the write
// waits for its turn is the start of a new value, not part of the one asked to be written.
class EntrySnapshot {
public:
    void add(model::FieldId field, EntryState state) { entries_[field] = std::move(state); }
    // The field's state at the moment; nothing when the field was not taken.
    const EntryState* find(model::FieldId field) const {
        const auto it = entries_.find(field);
        return it == entries_.end() ? nullptr : &it->second;
    }
    size_t size() const { return entries_.size(); }

private:
    std::unordered_map<model::FieldId, EntryState> entries_;
};

} // namespace qcx::params
