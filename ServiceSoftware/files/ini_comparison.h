#pragma once

#include "files/ini_config.h"
#include "model/table_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace qcx::files {

// What an import of a configuration file would do with one of its entries.
enum class ImportVerdict {
    Taken,           // the entry or choice field would get the file's value
    NotANumber,      // the value is no number: the entry field would stay as it is
    NoSuchItem,      // no item of the choice field has this text
    DisplayOnly,     // the row has no entry field: the device's value is only shown
    FactorySetting,  // a factory setting, never imported
    CalibrationKept, // a calibration value: the serial numbers differ and its switch is on
};

std::string_view describeVerdict(ImportVerdict verdict);

// One setting whose value in the file differs from the value the window shows for the device.
struct IniDifference {
    std::string key;     // the entry's key: the name of the row's display field
    std::string caption; // the row's caption as the window shows it (the key when it has none)
    std::string page;    // the page that shows the row
    std::string device;  // the device's value as the "Actual" column shows it
    std::string file;    // the value in the file
    ImportVerdict verdict = ImportVerdict::Taken;
};

// A configuration file held against the device's values, row by row of the binding table.
struct IniComparison {
    IniResult result;   // whether the file could be read at all
    std::string path;   // the file compared, as a full path
    size_t entries = 0; // entries of the file that name a row of the binding table
    std::vector<IniDifference> differences; // in binding-table order
    // Whether the device's values were live; without a connection they are its last readings.
    bool deviceLive = true;
};

// The comparison as a table: setting, page, device, file, and what an import would do. The
// settings an import would change come first, then those it would keep; the measurements,
// which no import changes, are folded under their count. Each row's hint is its entry's key.
model::TableReport comparisonTable(const IniComparison& comparison);

} // namespace qcx::files
