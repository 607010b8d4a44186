/*
 * Builds the CSV text of a monitor table and writes it out. exportedColumns picks the column
 * indexes once, and the header and every row then pass through appendCsvLine with that same index
 * list, so names and values stay in matching positions. writeMonitorCsv hands the finished text to
 * replaceFile in one call.
 */
#include "files/monitor_csv.h"

namespace qcx::files {

std::vector<size_t> exportedColumns(const MonitorTable& table, bool exportAll) {
    std::vector<size_t> columns;
    columns.reserve(table.columnCount());
    for (size_t c = 0; c < table.columnCount(); ++c) {
        if (exportAll || !table.columnName(c).starts_with('_')) {
            columns.push_back(c);
        }
    }
    return columns;
}

void appendCsvLine(std::string& out, std::span<const std::string> values,
                   std::span<const size_t> columns) {
    bool first = true;
    for (const size_t c : columns) {
        if (!first) {
            out += ';';
        }
        first = false;
        // An index past the end of a shorter values span gives an empty field, so the separators
        // still line up with the header.
        if (c < values.size()) {
            out += values[c];
        }
    }
    out += "\r\n";
}

void appendCsvLine(std::string& out, std::span<const std::string> values) {
    for (size_t c = 0; c < values.size(); ++c) {
        if (c > 0) {
            out += ';';
        }
        out += values[c];
    }
    out += "\r\n";
}

std::string monitorCsvText(const MonitorTable& table, bool exportAll) {
    const std::vector<size_t> columns = exportedColumns(table, exportAll);
    std::string text;
    appendCsvLine(text, table.columnNames(), columns);
    std::vector<std::string> values;
    // readRow fills `values` with one string per table column, and the same vector is reused for
    // every row.
    for (size_t row = 0; row < table.rowCount(); ++row) {
        table.readRow(row, values);
        appendCsvLine(text, values, columns);
    }
    return text;
}

FileWrite writeMonitorCsv(const MonitorTable& table, const std::string& path, bool exportAll,
                          const ReplaceHook& hook) {
    return replaceFile(path, monitorCsvText(table, exportAll), hook);
}

} // namespace qcx::files
