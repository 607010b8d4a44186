#pragma once

#include "model/field.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::app {

// One row of a shown page that a search for a setting found.
struct SettingHit {
    model::FieldId field;            // the row's first field, which a window brings into view
    std::vector<model::FieldId> row; // every field of the row, the first included
    std::string caption;             // the row's caption; a switch's own text
    std::string place;               // pages and group that hold it: "Advanced > ... > Group"
    std::string matched; // what matched when the caption did not: a field or remote name
};

// The rows on the pages a window shows whose caption, field name or remote name (the names of
// the remote interface for the row's fields) holds every word of `query`, compared without
// regard to case; in the order of the fields. `fields` are indexed by their ids. An empty query
// finds nothing.
std::vector<SettingHit> findSettings(std::span<const model::Field> fields, std::string_view query);

} // namespace qcx::app
