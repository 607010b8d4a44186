/*
 * Turns the result of a configuration-file comparison into a table report for the front end. Each
 * difference gets one row, labelled by describeVerdict with what an import would do. Rows are
 * grouped by verdict, and the group counts make up the summary and the fold under the
 * measurements.
 */
#include "files/ini_comparison.h"

#include <array>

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
    // Reached only for a value outside the listed enumerators.
    return "no";
}

namespace {

// Picks the singular form for exactly one. For example, 1 gives "1 entry", while 0 and 2 give "0
// entries" and "2 entries".
std::string counted(size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

model::TableReport comparisonTable(const IniComparison& comparison) {
    model::TableReport table;
    table.title = "Compare with file " + comparison.path;
    table.headings = {"Setting", "Page", "Device", "File", "Import"};
    // Taken first, then the settings kept, then the measurements: each in table order.
    auto rank = [](ImportVerdict v) {
        // Taken ranks 0 and DisplayOnly ranks 2; every verdict that keeps the device's value ranks
        // 1.
        return v == ImportVerdict::Taken ? 0 : (v == ImportVerdict::DisplayOnly ? 2 : 1);
    };
    std::array<size_t, 3> counts{};
    // Three passes over the differences, one per rank, so rows within each group keep their
    // binding-table order.
    for (int wanted = 0; wanted < 3; ++wanted) {
        for (const IniDifference& d : comparison.differences) {
            if (rank(d.verdict) != wanted) {
                continue;
            }
            ++counts[static_cast<size_t>(wanted)];
            table.rows.push_back({d.caption.empty() ? d.key : d.caption, d.page, d.device, d.file,
                                  std::string(describeVerdict(d.verdict))});
            // rowHints stays parallel to rows: one key is pushed for each row.
            table.rowHints.push_back(d.key);
        }
    }
    const std::string measurements =
        counted(counts[2], "measurement differs", "measurements differ") + " (not imported)";
    // The folded rows are the DisplayOnly ones, and the rank order places them at the end of the
    // table.
    table.foldedRows = counts[2];
    table.foldCaption = measurements;
    if (comparison.differences.empty()) {
        table.summary = "No setting differs";
    } else {
        // For example, 2 taken, 1 kept and 3 display-only differences give "2 settings would
        // change; 1 setting differs but would be kept; 3 measurements differ (not imported)".
        table.summary = counted(counts[0], "setting would change", "settings would change");
        if (counts[1] > 0) {
            table.summary += "; " + counted(counts[1], "setting differs", "settings differ") +
                             " but would be kept";
        }
        if (counts[2] > 0) {
            table.summary += "; " + measurements;
        }
    }
    // The entry count is appended in every case, including when no setting differs.
    table.summary += " (" + counted(comparison.entries, "entry", "entries") + " compared)";
    if (!comparison.deviceLive) {
        table.summary += "\nNo connection: the device values are its last readings, not live ones.";
    }
    if (!comparison.result.warning.empty()) {
        table.summary += "\n" + comparison.result.warning;
    }
    return table;
}

} // namespace qcx::files
