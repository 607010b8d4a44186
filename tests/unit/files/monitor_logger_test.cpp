// The monitor data logger on a manual clock: when rows are taken, the interval, the values it
// keeps, clearing, export and the live log file.
#include "files/monitor_logger.h"

#include "support/recording_operator.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace qcx::files {
namespace {

using test::TempFolder;

// Fixture wiring one MonitorLogger to a field model, a manual clock that moves only when advanced,
// a number format with ',' first and '.' second, and a recording operator that answers save
// dialogs and collects message boxes; each test starts at the same calendar second.
class MonitorLoggerTest : public ::testing::Test {
protected:
    MonitorLoggerTest() {
        // A whole second on the calendar, so that each 500 ms tick pair shares one second.
        clock.setCalendarSeconds(1'800'000'000);
    }

    // Ticks every 500 ms for `seconds` seconds of the clock.
    void run(int seconds) {
        // Each second gets two ticks, the first at the current clock time and the next 500 ms
        // later, so run(n) calls the logger 2n times and leaves the clock n seconds on; with the
        // default interval this gives one row per second, as run(2) giving two rows shows later.
        for (int i = 0; i < 2 * seconds; ++i) {
            logger.CSV_SaveMonitorData_Run();
            clock.advance(500);
        }
    }
    // Copies one stored row out of the logger's table, one string per column in column order.
    std::vector<std::string> row(size_t index) const {
        std::vector<std::string> out;
        logger.table().readRow(index, out);
        return out;
    }
    // Formats the base calendar second plus an offset in local time, so the expected "Time"
    // strings follow whatever time zone the test runs in.
    std::string timeAfter(int64_t seconds) const {
        const std::time_t t = 1'800'000'000 + seconds;
        std::tm local{};
        localtime_r(&t, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        return text;
    }
    // Seconds since the start of the row's "Time" field.
    int64_t rowSecond(size_t index) const {
        // Tries each offset in the first hour in turn; a time that matches none of them gives -1,
        // which no test expects.
        for (int64_t s = 0; s < 3600; ++s) {
            if (timeAfter(s) == row(index)[0]) {
                return s;
            }
        }
        return -1;
    }

    // Holds the text boxes, labels and check boxes the logger reads its interval and export switch
    // from, and writes its entry count and interval label to.
    model::FieldModel fields;
    platform::ManualClock clock;
    platform::NumberFormat nf{',', '.'};
    // Answers the logger's save dialogs from saveAnswer, where nullopt means cancelled, and
    // collects each message box as a title and text pair in boxes.
    test::RecordingOperator ui;
    // What the log pass hands over: column name and display field text.
    std::vector<std::pair<std::string, std::string>> monitorValues{
        {"Driver Input Voltage", "47,99"}, {"_label_A", "NA"}, {"Error Number", "0"}};
    // The callback is the log pass: it hands every monitorValues pair to the logger in list order,
    // which is the order new columns are added in; value columns appear only on ticks that take a
    // row, so a test can change monitorValues before its first tick.
    MonitorLogger logger{fields, clock, nf, ui, [this] {
                             for (const auto& [column, value] : monitorValues) {
                                 logger.CSV_SaveMonitorValueToMonitorTable(column, value);
                             }
                         }};
    TempFolder dir;
};

// With the default interval the very first tick takes a row: "Time" comes first, the value columns
// follow in the order the log pass names them, the "NA" text becomes an empty field, and the
// entry-count label shows 1.
TEST_F(MonitorLoggerTest, TakesTheFirstRowAtTheFirstTick) {
    logger.CSV_SaveMonitorData_Run();
    ASSERT_EQ(logger.table().rowCount(), 1u);
    EXPECT_EQ(
        logger.table().columnNames(),
        (std::vector<std::string>{"Time", "Driver Input Voltage", "_label_A", "Error Number"}));
    EXPECT_EQ(row(0), (std::vector<std::string>{timeAfter(0), "47,99", "", "0"}));
    EXPECT_EQ(fields.text("label_Logger_AnzEntries"), "1");
}

// Text that reads as a number is stored exactly as it came, with its blanks, group separator and
// exponent; anything else, such as "NA", "?", an empty text, an error word or a text holding the
// ';' field separator, is stored empty.
TEST_F(MonitorLoggerTest, KeepsNumbersAsWrittenAndEmptiesTheRest) {
    monitorValues = {{"a", "12,5"}, {"b", " -1.234,5E3 "}, {"c", "NA"}, {"d", "?"},
                     {"e", ""},     {"f", "Typ Err"},      {"g", "1;2"}};
    logger.CSV_SaveMonitorData_Run();
    EXPECT_EQ(row(0),
              (std::vector<std::string>{timeAfter(0), "12,5", " -1.234,5E3 ", "", "", "", "", ""}));
}

// Trace with interval 5: seconds 0 to 4 are counted 1 to 5, the tick that enters second 4 takes
// the row, and counting starts again, giving rows at seconds 4, 9, 14 and 19; the run ends in
// second 21, short of 24.
TEST_F(MonitorLoggerTest, CountsChangesOfTheSecondUpToTheInterval) {
    fields.setText("textBox_MonitorLoggingInterval", "5");
    logger.CSV_ChangeLogInterval();
    logger.CSV_SaveMonitorData_Run(); // the first tick makes the "Time" column, no row yet
    EXPECT_EQ(logger.table().columnNames(), std::vector<std::string>{"Time"});
    EXPECT_EQ(logger.table().rowCount(), 0u);
    // Moves the clock to 0.5 s, so the run's first tick still falls in second 0 and is no new
    // second.
    clock.advance(500);
    run(21);
    ASSERT_EQ(logger.table().rowCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // 5 * (i + 1) - 1 gives 4, 9, 14 and 19 for rows 0 to 3.
        EXPECT_EQ(rowSecond(i), static_cast<int64_t>(5 * (i + 1) - 1)) << i;
    }
}

// Changes of the second are counted, not seconds elapsed: the jump from second 0 to second 3
// counts once, so with interval 2 the row comes at second 3, and a later tick within the same
// second adds nothing.
TEST_F(MonitorLoggerTest, ASecondSkippedWhileBusyIsNotCounted) {
    fields.setText("textBox_MonitorLoggingInterval", "2");
    logger.CSV_ChangeLogInterval();
    logger.CSV_SaveMonitorData_Run(); // second 0: counted 1
    clock.advance(3000);              // the core was busy through seconds 1 and 2
    logger.CSV_SaveMonitorData_Run(); // second 3: counted 2, a row
    clock.advance(500);
    logger.CSV_SaveMonitorData_Run(); // still second 3
    clock.advance(500);
    logger.CSV_SaveMonitorData_Run(); // second 4: counted 1
    ASSERT_EQ(logger.table().rowCount(), 1u);
    EXPECT_EQ(rowSecond(0), 3);
}

// Each entry is tried on the same logger: a whole positive number is taken as it is; zero,
// negatives and an empty box fall back to 1 and empty the box; text, fractions, grouped digits and
// a value beyond the 32-bit range fall back to 1 but stay in the box.
TEST_F(MonitorLoggerTest, IntervalEntries) {
    struct Case {
        const char* entry;
        const char* interval;
        const char* entryAfter;
    };
    const Case cases[] = {
        {"7", "7", ""},
        {"0", "1", ""},
        {"-3", "1", ""},
        {"abc", "1", "abc"},
        {"", "1", ""},
        {"2,5", "1", "2,5"},
        {"1.000", "1", "1.000"}, // no group separators, though "." groups here
        {"99999999999", "1", "99999999999"},
    };
    run(3); // LogInterval is not reset by a new interval
    // The second-change count reached after three seconds, which no entry below may alter.
    const int32_t counted = logger.logInterval();
    for (const Case& c : cases) {
        fields.setText("textBox_MonitorLoggingInterval", c.entry);
        logger.CSV_ChangeLogInterval();
        EXPECT_EQ(fields.text("label_MonitorLoggingInterval"), c.interval) << c.entry;
        EXPECT_EQ(fields.text("textBox_MonitorLoggingInterval"), c.entryAfter) << c.entry;
        EXPECT_EQ(logger.logInterval(), counted) << c.entry;
    }
}

// Interval 3 over seconds 0 to 3 counts 1, 2, 3, takes one row at second 2, then counts 1 at
// second 3; clearing must drop that row and its memory while the columns, the count and the last
// seen second stay.
TEST_F(MonitorLoggerTest, ClearingDropsRowsAndKeepsColumnsAndCounting) {
    fields.setText("textBox_MonitorLoggingInterval", "3");
    logger.CSV_ChangeLogInterval();
    run(4);
    const int32_t counted = logger.logInterval();
    const int32_t second = logger.lastSecond();
    ASSERT_EQ(logger.table().rowCount(), 1u);
    logger.CSV_ClearData();
    EXPECT_EQ(logger.table().rowCount(), 0u);
    EXPECT_EQ(logger.table().rowMemoryBytes(), 0u);
    EXPECT_EQ(fields.text("label_Logger_AnzEntries"), "0");
    EXPECT_EQ(logger.table().columnCount(), 4u);
    EXPECT_EQ(logger.logInterval(), counted);
    EXPECT_EQ(logger.lastSecond(), second);

    // Exported with the all-values switch off, the cleared table gives only the header, and that
    // header leaves out the "_label_A" column.
    ui.saveAnswer = dir.file("cleared.csv");
    logger.ExportCSV();
    EXPECT_EQ(TempFolder::read(*ui.saveAnswer), "Time;Driver Input Voltage;Error Number\r\n");
}

// Two rows, from seconds 0 and 1; a cancelled save dialog writes nothing and shows no box.
TEST_F(MonitorLoggerTest, ExportFollowsTheSwitchAndReportsAFailure) {
    run(2);
    ui.saveAnswer = std::nullopt; // cancelled: nothing happens
    logger.ExportCSV();
    EXPECT_EQ(dir.entryCount(), 0u);
    EXPECT_TRUE(ui.boxes.empty());

    const std::string path = dir.file("m.csv");
    ui.saveAnswer = path;
    // With the switch on, the "_label_A" column is exported too, its empty field between the
    // voltage and the error number.
    fields.setChecked("checkBox_ExportAllValuesToCSV", true);
    logger.ExportCSV();
    const std::string all = TempFolder::read(path);
    EXPECT_EQ(all.substr(0, all.find('\r')), "Time;Driver Input Voltage;_label_A;Error Number");
    EXPECT_NE(all.find(timeAfter(1) + ";47,99;;0\r\n"), std::string::npos) << all;

    // The hook sees each step of the file replacement; failing once the temporary file is written
    // makes the export fail with one box, while the earlier file and the table's rows stay.
    logger.setReplaceHook([](ReplaceStep step) {
        return step == ReplaceStep::Written ? StepOutcome::Fail : StepOutcome::Continue;
    });
    fields.setChecked("checkBox_ExportAllValuesToCSV", false);
    logger.ExportCSV();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0],
              (std::pair<std::string, std::string>{"Data Export", "Target File is not writable!"}));
    EXPECT_EQ(TempFolder::read(path), all); // the earlier export is still there, whole
    EXPECT_EQ(logger.table().rowCount(), 2u);

    // An empty hook lets replacements run normally again; a target in a folder that does not exist
    // fails with a second box and leaves nothing in the test folder besides m.csv.
    logger.setReplaceHook({});
    ui.saveAnswer = dir.file("missing/m.csv");
    logger.ExportCSV();
    EXPECT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(dir.entryCount(), 1u);
}

// The first row writes the header ahead of it, and each later row is appended at the tick that
// takes it, with ';' between fields and CRLF line ends.
TEST_F(MonitorLoggerTest, TheLiveLogGetsEveryRowAsItIsTaken) {
    const std::string path = dir.file("live.csv");
    logger.startLiveLog(path);
    run(1);
    EXPECT_EQ(TempFolder::read(path), "Time;Driver Input Voltage;_label_A;Error Number\r\n" +
                                          timeAfter(0) + ";47,99;;0\r\n");
    run(1);
    EXPECT_EQ(TempFolder::read(path), "Time;Driver Input Voltage;_label_A;Error Number\r\n" +
                                          timeAfter(0) + ";47,99;;0\r\n" + timeAfter(1) +
                                          ";47,99;;0\r\n");
    EXPECT_TRUE(ui.boxes.empty());
}

// Only a log of ours is appended to; any other file is reported and left as it was.
TEST_F(MonitorLoggerTest, TheLiveLogAppendsToItsOwnLogOnlyAndLeavesOtherFilesAlone) {
    const std::string header = "Time;Driver Input Voltage;_label_A;Error Number\r\n";
    const std::string earlier = header + "2020-01-01 00:00:00;1;;0\r\n";
    const std::string path = dir.file("live.csv");
    // A file that already starts with this logger's header is taken as its own log and appended
    // to, and its earlier lines are kept.
    TempFolder::write(path, earlier);
    logger.startLiveLog(path);
    run(1);
    EXPECT_EQ(TempFolder::read(path), earlier + timeAfter(0) + ";47,99;;0\r\n");
    EXPECT_TRUE(ui.boxes.empty());

    const std::string notes = dir.file("notes.csv");
    // A different header and an unterminated last line: the file must stay byte for byte, the two
    // new rows still reach the table (one earlier plus two gives three), and both rows together
    // give one box.
    const std::string theirs = "Time;Other Column\r\n1;2\r\n3";
    TempFolder::write(notes, theirs);
    logger.startLiveLog(notes);
    run(2);
    EXPECT_EQ(TempFolder::read(notes), theirs);
    EXPECT_EQ(logger.table().rowCount(), 3u) << "logging to memory goes on";
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].first, "Monitor Data Logger");
    EXPECT_NE(ui.boxes[0].second.find(notes + " is not a monitor log"), std::string::npos)
        << ui.boxes[0].second;
}

TEST_F(MonitorLoggerTest, ALiveLogThatCannotBeWrittenIsReportedOnceAndMemoryLoggingGoesOn) {
    // On Linux, writes to /dev/full fail for lack of space, so none of the three rows reaches the
    // file; one box names the path, and every row still goes into the table.
    logger.startLiveLog("/dev/full");
    run(3);
    EXPECT_EQ(logger.table().rowCount(), 3u);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].first, "Monitor Data Logger");
    EXPECT_NE(ui.boxes[0].second.find("/dev/full"), std::string::npos) << ui.boxes[0].second;

    // Starting a new live log lets its failure be reported again, giving a second box.
    logger.startLiveLog(dir.file("missing/live.csv"));
    run(1);
    EXPECT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(logger.table().rowCount(), 4u);
}

} // namespace
} // namespace qcx::files
