// Console commands carried out on a program core through the operator actions.
#include "ui/headless/console_session.h"

#include "app/service_core.h"
#include "support/core_internals.h"
#include "support/recording_operator.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace qcx::ui {
namespace {

using test::TempFolder;

// A service core runs on a manual clock with a recording operator, and the session works on the
// core's fields and actions.
class ConsoleSessionTest : public ::testing::Test {
protected:
    std::string run(const std::string& line) {
        // Every test line must parse, and run returns the session's answer text for the parsed
        // command.
        const ConsoleParse parse = parseConsoleLine(line);
        EXPECT_TRUE(parse.ok()) << line;
        return session.run(parse.command);
    }

    platform::ManualClock clock;
    test::RecordingOperator ui;
    app::ServiceCore serviceCore{clock, ui, "/opt/qcx/qcx-service"};
    test::CoreInternals core{serviceCore};
    ConsoleSession session{core.fields, core.actions,
                           [this](std::optional<std::string> path) { ui.saveAnswer = path; }};
    TempFolder dir;
};

TEST_F(ConsoleSessionTest, ActionsChangeTheFieldsAndRefusalsChangeNothing) {
    struct Case {
        std::string line;
        std::string answer;
    };
    // The cases run in order against one core, so the checks below see only the successful
    // actions, and every refusal must leave its field unchanged.
    const Case cases[] = {
        {"set textBox_PAR_QCX_PID_KP 2.5", "ok\n"},
        {"choose comboBox_PAR_QCX_ENABLE_SOURCE Volatile", "ok\n"},
        {"check checkBox_ExportAllValuesToCSV on", "ok\n"},
        {"choose comboBox_PAR_QCX_NOM_CURRENT_SOURCE 2", "ok\n"}, // by index
        {"choose comboBox_PAR_QCX_ENABLE_SOURCE Sometimes",
         "error: comboBox_PAR_QCX_ENABLE_SOURCE: no such item\n"},
        {"set label_PAR_QCX_PID_KP 7", "error: label_PAR_QCX_PID_KP: the field does not take "
                                       "this action\n"},
        {"check textBox_PAR_QCX_PID_KP on",
         "error: textBox_PAR_QCX_PID_KP: the field does not take this action\n"},
        {"press button_create_zrparFile /tmp/x.zrpar", // enabled by the first connection
         "error: button_create_zrparFile: the field is disabled\n"},
        {"set textBox_Nothing 1", "error: no field named \"textBox_Nothing\"\n"},
        // Its group is disabled as a whole, although the switch itself is not.
        {"check checkBox_Enable_SetAddress on",
         "error: checkBox_Enable_SetAddress: the field is disabled\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.answer) << c.line;
    }
    EXPECT_EQ(core.fields.text("textBox_PAR_QCX_PID_KP"), "2.5");
    // Choosing "Volatile" by name selected item 3, and the refused "Sometimes" left it there.
    EXPECT_EQ(core.fields.get("comboBox_PAR_QCX_ENABLE_SOURCE").selectedIndex, 3);
    EXPECT_EQ(core.fields.get("comboBox_PAR_QCX_NOM_CURRENT_SOURCE").selectedIndex, 2);
    EXPECT_TRUE(core.fields.checked("checkBox_ExportAllValuesToCSV"));
    // The check was refused because the switch's group is disabled, so the box stays off.
    EXPECT_FALSE(core.fields.checked("checkBox_Enable_SetAddress"));
}

TEST_F(ConsoleSessionTest, APathAnswersTheDialogOfThatPressOnly) {
    // This runs before the press so the export has logged data to write.
    core.monitorLogger.CSV_SaveMonitorData_Run();
    const std::string path = dir.file("m.csv");
    EXPECT_EQ(run("press button_ExportLoggedDataToCSV " + path), "ok\n");
    EXPECT_TRUE(TempFolder::read(path).starts_with("Time;"));
    EXPECT_EQ(ui.saveAnswer, std::nullopt); // a later dialog is cancelled
    // With no path, the dialog gets nullopt, so the press still answers ok but writes no file, as
    // the single entry in the folder shows.
    EXPECT_EQ(run("press button_ExportLoggedDataToCSV"), "ok\n");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST_F(ConsoleSessionTest, TheLoginOpensTheServicePagesToTheConsole) {
    core.Form1_Load({"qcx-service"}); // puts the service pages out of sight
    core.login.setPassWord("secret");
    const std::string hidden = "error: button_ParRead: the field is not shown\n";
    EXPECT_EQ(run("press button_ParRead"), hidden);
    // A wrong password is accepted as text and the press answers ok, yet the service pages stay
    // hidden.
    EXPECT_EQ(run("set textBox_login wrong"), "ok\n");
    EXPECT_EQ(run("press button_login"), "ok\n");
    EXPECT_EQ(run("press button_ParRead"), hidden);

    EXPECT_EQ(run("set textBox_login secret"), "ok\n");
    EXPECT_EQ(run("press button_login"), "ok\n");
    EXPECT_EQ(run("press button_ParRead"), "ok\n");
    // Reading the parameters works once the pages are open, and it sets gbButton_ReadParameter.
    EXPECT_TRUE(core.controlTools.gbButton_ReadParameter);
    // After a successful login, the login button itself is disabled.
    EXPECT_EQ(run("press button_login"), "error: button_login: the field is disabled\n");
}

TEST_F(ConsoleSessionTest, ListAndGetShowFields) {
    // A prefix lists one line per matching field, then an ok line with the count.
    const std::string listed = run("list label_Logger_");
    EXPECT_EQ(listed, "label_Logger_AnzEntries\tlabel\tenabled\tNumber of Log Entries\t0\n"
                      "ok 1 fields\n");
    EXPECT_EQ(run("get checkBox_ExportAllValuesToCSV"),
              "checkBox_ExportAllValuesToCSV\tcheck\tenabled,off\t\tExport all Monitor Values to "
              "CSV File (Debug)\nok\n");
    // Without a prefix, every field is listed.
    EXPECT_TRUE(run("list").ends_with(" fields\n"));
}

} // namespace
} // namespace qcx::ui
