#pragma once

#include <string>
#include <vector>

namespace qcx::model {

// A table the core hands to the operator to read, such as the differences between a device
// and a configuration file: a title, a line under it, column headings and rows of texts.
struct TableReport {
    std::string title;
    std::string summary;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows; // each as long as `headings`
    std::vector<std::string> rowHints;          // a text shown on hover, per row; may be shorter
    // The last `foldedRows` rows are of less interest: a window folds them under `foldCaption`.
    size_t foldedRows = 0;
    std::string foldCaption;
};

// The table as plain text: the title, the headings and each row on a line, columns padded to their
// widest text (counted in characters) and two blanks apart, the folded rows after their fold
// caption, then the summary line.
std::string tableText(const TableReport& table);

} // namespace qcx::model
