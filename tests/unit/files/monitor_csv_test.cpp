// The CSV export of the monitor log and the live log file that grows row by row.
#include "files/monitor_csv.h"
#include "files/monitor_log_file.h"

#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qcx::files {
namespace {

using test::TempFolder;

// A table shaped like the program's: "Time", named columns, and debug columns whose names begin
// with "_", mixed.
class MonitorCsvTest : public ::testing::Test {
protected:
    // Named and "_" debug columns are interleaved, so the export without debug columns has to skip
    // columns in the middle, not just cut the list off.
    void SetUp() override {
        for (const char* name : {"Time", "Driver Input Voltage", "_label_A", "Error Number",
                                 "_label_PAR_PBC_RES_InputState"}) {
            table.addColumn(name);
        }
    }
    // A row is begun, filled by column index in SetUp's order, then committed with appendRow.
    void addRow(std::vector<std::string> values) {
        table.beginRow();
        for (size_t c = 0; c < values.size(); ++c) {
            table.setValueAt(c, values[c]);
        }
        table.appendRow();
    }

    MonitorTable table;
    TempFolder dir;
};

TEST_F(MonitorCsvTest, ExportsNamedColumnsOrAllOfThem) {
    addRow({"2026-12-13 16:40:08", "12,5", "3", "0", "1"});
    addRow({"2026-12-13 16:40:09", "", "", "7", ""});
    // Without all columns, every column named with "_" is left out in its place. Fields are split
    // by ";", so "12,5" needs no quoting; an empty value gives an empty field, and each row ends
    // in CRLF.
    EXPECT_EQ(monitorCsvText(table, false), "Time;Driver Input Voltage;Error Number\r\n"
                                            "2026-12-13 16:40:08;12,5;0\r\n"
                                            "2026-12-13 16:40:09;;7\r\n");
    EXPECT_EQ(monitorCsvText(table, true),
              "Time;Driver Input Voltage;_label_A;Error Number;_label_PAR_PBC_RES_InputState\r\n"
              "2026-12-13 16:40:08;12,5;3;0;1\r\n"
              "2026-12-13 16:40:09;;;7;\r\n");
}

TEST_F(MonitorCsvTest, AfterClearingTheFileHoldsTheHeaderOnly) {
    addRow({"t", "1", "2", "3", "4"});
    // After clearRows the file still gets the header.
    table.clearRows();
    const std::string path = dir.file("m.csv");
    ASSERT_TRUE(writeMonitorCsv(table, path, false).ok);
    EXPECT_EQ(TempFolder::read(path), "Time;Driver Input Voltage;Error Number\r\n");
}

TEST_F(MonitorCsvTest, AFailedExportLeavesNoFileAndKeepsAnOldOne) {
    addRow({"t", "1", "2", "3", "4"});
    const std::string old = dir.file("old.csv");
    TempFolder::write(old, "old content\r\n");
    // Failing halfway through must leave the old content of the target untouched.
    const FileWrite stopped = writeMonitorCsv(table, old, true, [](ReplaceStep s) {
        return s == ReplaceStep::HalfWritten ? StepOutcome::Fail : StepOutcome::Continue;
    });
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(TempFolder::read(old), "old content\r\n");

    // A target whose folder does not exist, and a target that is the folder itself, both fail with
    // a message.
    for (const std::string& target : {dir.file("missing/m.csv"), dir.path()}) {
        const FileWrite w = writeMonitorCsv(table, target, false);
        EXPECT_FALSE(w.ok) << target;
        EXPECT_NE(w.error, "") << target;
    }
    // Only old.csv remains in the folder.
    EXPECT_EQ(dir.entryCount(), 1u); // no temporary file left behind
}

TEST_F(MonitorCsvTest, AWriteProtectedTargetIsRefusedAndKept) {
    // The superuser can write the file despite mode 0444, so the test would not show a refusal.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "write protection does not bind the superuser";
    }
    const std::string path = dir.file("ro.csv");
    TempFolder::write(path, "kept\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(writeMonitorCsv(table, path, false).ok);
    EXPECT_EQ(TempFolder::read(path), "kept\r\n");
}

// The live log always writes every column, "_" ones included; row() leaves the "_label_A" value
// empty.
class MonitorLogFileTest : public MonitorCsvTest {
protected:
    std::vector<std::string> row(const std::string& time) { return {time, "12,5", "", "0", "1"}; }
    static constexpr const char* kHeader =
        "Time;Driver Input Voltage;_label_A;Error Number;_label_PAR_PBC_RES_InputState\r\n";
};

// Reading the file right after each append shows that the row was written through at once; open
// writes the header into a new file first.
TEST_F(MonitorLogFileTest, EveryRowIsInTheFileAsSoonAsItIsAppended) {
    const std::string path = dir.file("live.csv");
    MonitorLogFile log;
    ASSERT_EQ(log.open(path, table.columnNames()), std::nullopt);
    ASSERT_EQ(log.append(table.columnNames(), row("t1")), std::nullopt);
    EXPECT_EQ(TempFolder::read(path), std::string(kHeader) + "t1;12,5;;0;1\r\n");
    ASSERT_EQ(log.append(table.columnNames(), row("t2")), std::nullopt);
    EXPECT_EQ(TempFolder::read(path), std::string(kHeader) + "t1;12,5;;0;1\r\nt2;12,5;;0;1\r\n");
}

TEST_F(MonitorLogFileTest, ATornLastLineIsCutBeforeAppending) {
    struct Case {
        std::string before;
        std::string kept; // what stays of it
    };
    const std::string whole = std::string(kHeader) + "t1;12,5;;0;1\r\n";
    // open cuts the file back to its last LF: a lone CR counts as torn, the cut point is found
    // behind a 9000-byte tail, and a file without a whole header line is emptied so the header is
    // written again.
    const Case cases[] = {
        {whole, whole},
        {whole + "t2;12", whole},
        {whole + "t2;12,5;;0;1\r", whole}, // torn between CR and LF
        {"Time;Driver In", ""},            // not even a whole header: starts afresh
        {kHeader + std::string(10000, 'x') + "\n" + std::string(9000, 'y'),
         kHeader + std::string(10000, 'x') + "\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("torn.csv");
        TempFolder::write(path, c.before);
        MonitorLogFile log;
        ASSERT_EQ(log.open(path, table.columnNames()), std::nullopt);
        ASSERT_EQ(log.append(table.columnNames(), row("t3")), std::nullopt);
        // The header is written again only when nothing of the old file was kept.
        const std::string header = c.kept.empty() ? kHeader : "";
        EXPECT_EQ(TempFolder::read(path), c.kept + header + "t3;12,5;;0;1\r\n")
            << c.before.substr(0, 40);
    }
}

// A file whose first line is not the log's header is not ours: it is neither cut nor appended.
TEST_F(MonitorLogFileTest, AnotherFileIsRefusedAndLeftAsItIs) {
    // Only an exact first line, CRLF included, counts as the log's own: an LF ending, a leading
    // blank line, a matching prefix and a long run with no line end are all refused.
    const std::string cases[] = {
        "shopping list\r\n",
        "Time;Driver Input Voltage\r\n1;2\r\n",   // other columns
        std::string(kHeader).substr(0, 20) + "X", // only starts alike
        "Time;Driver Input Voltage;_label_A;Error Number;_label_PAR_PBC_RES_InputState\n", // LF
        std::string("\r\n") + kHeader,
        std::string(5000, 'x'),
    };
    for (const std::string& before : cases) {
        const std::string path = dir.file("theirs.csv");
        TempFolder::write(path, before);
        MonitorLogFile log;
        const auto refused = log.open(path, table.columnNames());
        ASSERT_TRUE(refused.has_value()) << before.substr(0, 40);
        EXPECT_EQ(*refused, path + " is not a monitor log of this program (its first line is not "
                                   "the log's header); the file is left as it is");
        // A refused file leaves the log closed, so a later append reports an error and does not
        // write.
        EXPECT_FALSE(log.isOpen());
        EXPECT_TRUE(log.append(table.columnNames(), row("t1")).has_value());
        EXPECT_EQ(TempFolder::read(path), before);
    }
}

TEST_F(MonitorLogFileTest, AFileThatCannotBeWrittenIsReportedAndClosed) {
    MonitorLogFile missing;
    const auto openError = missing.open(dir.file("missing/live.csv"), table.columnNames());
    ASSERT_TRUE(openError.has_value());
    EXPECT_NE(openError->find("missing/live.csv"), std::string::npos) << *openError;
    EXPECT_FALSE(missing.isOpen());

    MonitorLogFile full; // every write fails with "no space left"
    // Writes to /dev/full fail even though it opens; if opening fails, there is nothing to test
    // here.
    if (full.open("/dev/full", table.columnNames()).has_value()) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const auto writeError = full.append(table.columnNames(), row("t1"));
    ASSERT_TRUE(writeError.has_value());
    EXPECT_NE(writeError->find("/dev/full"), std::string::npos) << *writeError;
    // A failed write closes the log, and every later append reports an error.
    EXPECT_FALSE(full.isOpen());
    EXPECT_TRUE(full.append(table.columnNames(), row("t2")).has_value());
}

} // namespace
} // namespace qcx::files
