#pragma once

#include "model/field.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qcx::model {

// The names by which the remote interface knows fields: field name -> remote name, several per
// field where it has several.
using RemoteNames = std::unordered_multimap<std::string, std::string>;

// One row of a shown page that a search for a setting found.
struct SettingHit {
    FieldId field;            // the row's first field, which a window brings into view
    std::vector<FieldId> row; // every field of the row, the first included
    std::string caption;      // the row's caption; a switch's own text
    std::string place;        // pages and group that hold it: "Advanced > ... > Group"
    std::string matched;      // what matched when the caption did not: a field or remote name
};

// The rows on the pages a window shows whose caption, field name or remote name (the names of
// the remote interface for the row's fields) holds every word of `query`, compared without
// regard to case; in the order of the fields. `fields` are indexed by their ids. An empty query
// finds nothing.
std::vector<SettingHit> findSettings(std::span<const Field> fields, const RemoteNames& remoteNames,
                                     std::string_view query);

} // namespace qcx::model
