#include "files/ini_comparison.h"

namespace qcx::files {

std::string_view describeVerdict(ImportVerdict verdict) {
    switch (verdict) {
    case ImportVerdict::Taken:
        return "yes";
    case ImportVerdict::NotANumber:
        return "no: not a number";
    case ImportVerdict::NoSuchItem:
        return "no: no such item";
    case ImportVerdict::DisplayOnly:
        return "no: display only";
    case ImportVerdict::FactorySetting:
        return "no: factory setting";
    case ImportVerdict::CalibrationKept:
        return "no: calibration, serial number differs";
    }
    return "no";
}

model::TableReport comparisonTable(const IniComparison& comparison) {
    model::TableReport table;
    table.title = "Compare with file " + comparison.path;
    table.headings = {"Setting", "Device", "File", "Import"};
    for (const IniDifference& d : comparison.differences) {
        table.rows.push_back({d.key, d.device, d.file, std::string(describeVerdict(d.verdict))});
    }
    const size_t count = comparison.differences.size();
    table.summary =
        count == 0 ? "No setting differs"
                   : std::to_string(count) + (count == 1 ? " setting differs" : " settings differ");
    table.summary += " (" + std::to_string(comparison.entries) +
                     (comparison.entries == 1 ? " entry" : " entries") + " compared)";
    if (!comparison.deviceLive) {
        table.summary += "\nNo connection: the device values are its last readings, not live ones.";
    }
    if (!comparison.result.warning.empty()) {
        table.summary += "\n" + comparison.result.warning;
    }
    return table;
}

} // namespace qcx::files
