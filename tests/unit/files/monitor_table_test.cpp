// The monitor log table: packed rows read back exactly, columns that appear while logging runs,
// clearing.
#include "files/monitor_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::files {
namespace {

using Row = std::vector<std::string>;

// Reads row `row` back into a fresh vector, one string per column.
Row readBack(const MonitorTable& table, size_t row) {
    Row out;
    table.readRow(row, out);
    return out;
}

// Fills one row by position: value c goes to the column at index c, set through that column's
// name.
void append(MonitorTable& table, const Row& values) {
    table.beginRow();
    for (size_t c = 0; c < values.size(); ++c) {
        table.setValue(table.columnName(c), values[c]);
    }
    table.appendRow();
}

// Every kind of value must come back unchanged: empty fields anywhere in a row, blanks, signs,
// exponents, separators, bytes above 127, a NUL and 0xFF.
TEST(MonitorTable, ReadsBackEveryValueAsStored) {
    MonitorTable table;
    for (const char* name : {"Time", "A", "B", "C", "D"}) {
        table.addColumn(name);
    }
    // The NUL row is built with an explicit length, since a C string would end at the NUL.
    const std::vector<Row> rows = {
        {"2026-12-13 16:40:08", "24.53125", "-0.0001234", "1E+15", "12,5"},
        {"", "", "7", "", ""}, // empty values between and behind
        {"x", " 1 234,5 ", "1.5e-3", "+3",
         "\xA0"
         "5"}, // characters outside the short codes
        {std::string("\0\xFF", 2), "-", "E", ".", ","},
        {"", "", "", "", ""},
    };
    for (const Row& r : rows) {
        append(table, r);
    }
    ASSERT_EQ(table.rowCount(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(readBack(table, i), rows[i]) << "row " << i;
    }
}

// A name that setValue does not know adds a column at the end, so columns keep the order they were
// first named in, whatever order later passes use; rows taken before a column existed read it as
// empty.
TEST(MonitorTable, ColumnsAppearInTheOrderTheyAreFirstNamed) {
    MonitorTable table;
    table.addColumn("Time");
    table.beginRow();
    table.setValue("Time", "t1");
    table.setValue("A", "1");
    table.appendRow();

    // A later pass names a new column between known ones, and the known ones out of order.
    table.beginRow();
    table.setValue("B", "2");
    table.setValue("Time", "t2");
    table.setValue("A", "3");
    table.appendRow();

    EXPECT_EQ(table.columnNames(), (Row{"Time", "A", "B"}));
    EXPECT_EQ(readBack(table, 0), (Row{"t1", "1", ""})); // taken before B existed
    EXPECT_EQ(readBack(table, 1), (Row{"t2", "3", "2"}));
}

// beginRow must drop what the previous row held: the second row sets only column 1, by index, and
// column 0 reads empty rather than "a".
TEST(MonitorTable, EachRowStartsEmpty) {
    MonitorTable table;
    table.addColumn("first");
    append(table, {"a"});
    table.addColumn("second");
    table.beginRow();
    table.setValueAt(1, "b");
    table.appendRow();
    EXPECT_EQ(readBack(table, 1), (Row{"", "b"}));
}

TEST(MonitorTable, RowsSpanManyBlocksAndOneLargerThanABlock) {
    MonitorTable table;
    table.addColumn("v");
    // Enough short rows to fill several blocks, then a value of three blocks of 'q' that, at the
    // 1.5 bytes each noted below, packs to four and a half blocks, then one more row to show
    // reading goes on after it.
    const size_t rows = 3 * MonitorTable::kBlockBytes / 6 + 7;
    for (size_t i = 0; i < rows; ++i) {
        append(table, {std::to_string(i * 7919)});
    }
    const std::string huge(MonitorTable::kBlockBytes * 3, 'q'); // escaped: 1.5 bytes each
    append(table, {huge});
    append(table, {"after"});
    ASSERT_EQ(table.rowCount(), rows + 2);
    for (size_t i = 0; i < rows; ++i) {
        ASSERT_EQ(readBack(table, i), Row{std::to_string(i * 7919)}) << i;
    }
    EXPECT_EQ(readBack(table, rows), Row{huge});
    EXPECT_EQ(readBack(table, rows + 1), Row{"after"});
}

// At 20000 rows the packed rows take over 100000 bytes, more than five per row; clearing must free
// all of it, keep the column names and leave the table ready for new rows.
TEST(MonitorTable, ClearingDropsRowsAndTheirMemoryButKeepsColumns) {
    MonitorTable table;
    table.addColumn("Time");
    table.addColumn("_label_X");
    for (int i = 0; i < 20000; ++i) {
        append(table, {"2026-12-13 16:40:08", "12.5"});
    }
    EXPECT_GT(table.rowMemoryBytes(), 100000u);
    table.clearRows();
    EXPECT_EQ(table.rowCount(), 0u);
    EXPECT_EQ(table.rowMemoryBytes(), 0u);
    EXPECT_EQ(table.columnNames(), (Row{"Time", "_label_X"}));

    append(table, {"t", "1"});
    EXPECT_EQ(readBack(table, 0), (Row{"t", "1"}));
}

} // namespace
} // namespace qcx::files
