// The logger fed by the log pass over the real binding table: the columns it creates, their
// names and order, and the two export forms.
#include "support/files_stack.h"
#include "support/recording_operator.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::files {
namespace {

using test::TempFolder;

// Splits on every ";" with no quoting; the result always has at least one element, so "" gives
// {""} and "a;" gives {"a", ""}.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == ';') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

class MonitorLogPassTest : public ::testing::Test {
protected:
    // The checkbox chooses between the named columns and all columns. The save dialog answers with
    // a file in the temp folder, which is read back after ExportCSV.
    std::string exported(bool all) {
        files.fields.setChecked("checkBox_ExportAllValuesToCSV", all);
        ui.saveAnswer = dir.file(all ? "all.csv" : "named.csv");
        files.monitorLogger.ExportCSV();
        return TempFolder::read(*ui.saveAnswer);
    }

    platform::ManualClock clock;
    test::RecordingOperator ui;
    test::FilesStack files{clock, ui};
    TempFolder dir;
};

TEST_F(MonitorLogPassTest, LogsEveryMonitorValueUnderItsColumn) {
    files.fields.setTag("label_PAR_MPWR", "47.99");
    files.fields.setTag("label_PAR_PBC_RES_InputState", "1");
    files.fields.setTag("label_CurrentErrorNumber", "NA"); // no number: logged empty
    // One logging run adds one row and shows the row count in the counter label.
    files.monitorLogger.CSV_SaveMonitorData_Run();
    ASSERT_EQ(files.monitorLogger.table().rowCount(), 1u);
    EXPECT_EQ(files.fields.text("label_Logger_AnzEntries"), "1");

    const std::string named = exported(false);
    const std::string header = named.substr(0, named.find("\r\n"));
    EXPECT_EQ(header, "Time;Driver Input Voltage;Device Temperature;Power Stage Temperature 1;"
                      "Power Stage Temperature 2;Power Stage Temperature 3;Power Stage "
                      "Temperature 4;Power Stage Temperature 5;Power Stage Temperature 6;Error "
                      "Number;Error Instance;Error Parameter");
    // This strips the header with its CRLF and the row's closing CRLF, so size minus header minus
    // 4 leaves the single row.
    const std::vector<std::string> row =
        split(named.substr(header.size() + 2, named.size() - header.size() - 4));
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(row[1], "47.99");
    // Index 9 is "Error Number"; its "NA" tag has no number, so the field is empty.
    EXPECT_EQ(row[9], "");

    const std::string all = exported(true);
    const std::vector<std::string> columns = split(all.substr(0, all.find("\r\n")));
    // All columns: "Time" followed by the "_label" columns in table order, ending with the
    // input-state column, whose tag "1" closes the row.
    ASSERT_EQ(columns.size(), 56u);
    EXPECT_EQ(columns.front(), "Time");
    EXPECT_EQ(columns[1], "_label_PAR_QCX_CURRENT_ACT_AVG");
    EXPECT_EQ(columns.back(), "_label_PAR_PBC_RES_InputState");
    const std::string last = all.substr(all.find("\r\n") + 2);
    EXPECT_TRUE(last.ends_with(";1\r\n")) << last;
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
} // namespace qcx::files
