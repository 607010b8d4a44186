/*
 * Checks how tableText renders a report: a title line when there is one, then the column headings
 * and rows with each column but the last padded to its widest text plus two spaces, then the
 * summary. A report without rows renders its summary alone. Rows folded under a caption follow a
 * line "caption:" and share the same column widths.
 */
#include "model/table_report.h"

#include <gtest/gtest.h>

namespace qcx::model {
namespace {

// "Resistance [Ω]" counts 14 characters, since Ω counts as one, so column one is 16 wide: "Name"
// plus 12 spaces.
TEST(TableText, PadsColumnsToTheirWidestTextCountedInCharacters) {
    const TableReport table{
        "Title", "2 rows", {"Name", "Value"}, {{"Resistance [Ω]", "12"}, {"Kp", "0.85"}}, {},
        0,       ""};
    EXPECT_EQ(tableText(table), "Title\n"
                                "Name            Value\n"
                                "Resistance [Ω]  12\n"
                                "Kp              0.85\n"
                                "2 rows\n");
}

TEST(TableText, ATableWithoutRowsIsItsSummaryAlone) {
    // With no rows, even the column headings are left out.
    EXPECT_EQ(tableText(TableReport{"", "No setting differs", {"Name", "Value"}, {}, {}, 0, ""}),
              "No setting differs\n");
}

TEST(TableText, FoldedRowsFollowTheirCaptionInTheSameColumns) {
    // The fold count 2 moves the last two rows under the caption. "Temperature" (11 characters)
    // still sets the width to 13.
    TableReport table{"",
                      "3 rows",
                      {"Name", "Value"},
                      {{"Kp", "0.85"}, {"Temperature", "25"}, {"Current", "1.5"}},
                      {},
                      2,
                      "2 measurements"};
    EXPECT_EQ(tableText(table), "Name         Value\n"
                                "Kp           0.85\n"
                                "2 measurements:\n"
                                "Temperature  25\n"
                                "Current      1.5\n"
                                "3 rows\n");
}

} // namespace
} // namespace qcx::model
