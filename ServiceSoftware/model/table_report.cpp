/*
 * Renders a TableReport as plain text. Column widths come from the widest heading or cell, counted
 * in UTF-8 characters, and appendTableLine pads every cell but the last to its column's width plus
 * two blanks.
 */
#include "model/table_report.h"

#include <algorithm>

namespace qcx::model {

namespace {

// Characters of a UTF-8 text: continuation bytes do not start one.
size_t shownWidth(const std::string& text) {
    // E.g. "°C" is three bytes but counts as 2.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void appendTableLine(std::string& out, const std::vector<std::string>& cells,
                     const std::vector<size_t>& widths) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        if (i + 1 < cells.size()) {
            // Cells past the headings get width 0 and only two blanks; min keeps a cell wider than
            // its column from underflowing.
            const size_t width = i < widths.size() ? widths[i] : 0;
            line.append(width - std::min(width, shownWidth(cells[i])) + 2, ' ');
        }
    }
    out += line + "\n";
}

} // namespace

std::string tableText(const TableReport& table) {
    std::vector<size_t> widths(table.headings.size(), 0);
    auto measure = [&widths](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], shownWidth(cells[i]));
        }
    };
    measure(table.headings);
    for (const auto& row : table.rows) {
        measure(row);
    }
    std::string out;
    if (!table.title.empty()) {
        out += table.title + "\n";
    }
    // With no rows, the heading line is left out too.
    if (!table.rows.empty()) {
        appendTableLine(out, table.headings, widths);
        // foldedRows is clamped to the row count; with 5 rows and 2 folded, the caption goes
        // before row index 3.
        const size_t folded = std::min(table.foldedRows, table.rows.size());
        for (size_t i = 0; i < table.rows.size(); ++i) {
            if (folded > 0 && i == table.rows.size() - folded) {
                out += table.foldCaption + ":\n";
            }
            appendTableLine(out, table.rows[i], widths);
        }
    }
    if (!table.summary.empty()) {
        out += table.summary + "\n";
    }
    return out;
}

} // namespace qcx::model
