#include "model/table_report.h"

#include <gtest/gtest.h>

namespace qcx::model {
namespace {

TEST(TableText, PadsColumnsToTheirWidestTextCountedInCharacters) {
    const TableReport table{
        "Title", "2 rows", {"Name", "Value"}, {{"Resistance [Ω]", "12"}, {"Kp", "0.85"}}};
    EXPECT_EQ(tableText(table), "Title\n"
                                "Name            Value\n"
                                "Resistance [Ω]  12\n"
                                "Kp              0.85\n"
                                "2 rows\n");
}

TEST(TableText, ATableWithoutRowsIsItsSummaryAlone) {
    EXPECT_EQ(tableText(TableReport{"", "No setting differs", {"Name", "Value"}, {}}),
              "No setting differs\n");
}

} // namespace
} // namespace qcx::model
