// Console commands carried out on a program core through the operator actions.
#include "ui/headless/console_session.h"

#include "app/service_core.h"
#include "remote/operation_handlers.h"
#include "support/core_internals.h"
#include "ui/headless/headless_frontend.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace qcx::ui {
namespace {

using test::TempFolder;

class ConsoleSessionTest : public ::testing::Test {
protected:
    ~ConsoleSessionTest() override {
        std::fclose(out);
        std::fclose(err);
    }

    // The whole answer: that of run(), else the one finish() gives when it no longer waits.
    std::string run(const std::string& line) {
        const ConsoleParse parse = parseConsoleLine(line);
        EXPECT_TRUE(parse.ok()) << line;
        return session.run(parse.command).value_or("(waiting)");
    }

    // Message boxes printed outside any command.
    std::string printedBoxes() {
        std::fflush(err);
        std::rewind(err);
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), err));
        std::fseek(err, 0, SEEK_END);
        return text;
    }

    platform::ManualClock clock;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    HeadlessFrontend ui{clock, false, out, err};
    app::ServiceCore serviceCore{clock, ui, "/opt/qcx/qcx-service"};
    test::CoreInternals core{serviceCore};
    ConsoleSession session{core.fields, core.actions, ui};
    TempFolder dir;
};

TEST_F(ConsoleSessionTest, ActionsChangeTheFieldsAndRefusalsChangeNothing) {
    struct Case {
        std::string line;
        std::string answer;
    };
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
    EXPECT_EQ(core.fields.get("comboBox_PAR_QCX_ENABLE_SOURCE").selectedIndex, 3);
    EXPECT_EQ(core.fields.get("comboBox_PAR_QCX_NOM_CURRENT_SOURCE").selectedIndex, 2);
    EXPECT_TRUE(core.fields.checked("checkBox_ExportAllValuesToCSV"));
    EXPECT_FALSE(core.fields.checked("checkBox_Enable_SetAddress"));
}

TEST_F(ConsoleSessionTest, APathAnswersTheDialogOfThatPressOnly) {
    core.monitorLogger.CSV_SaveMonitorData_Run();
    const std::string path = dir.file("m.csv");
    EXPECT_EQ(run("press button_ExportLoggedDataToCSV " + path), "ok\n");
    EXPECT_TRUE(TempFolder::read(path).starts_with("Time;"));
    core.monitorLogger.ExportCSV(); // a later dialog is cancelled
    EXPECT_EQ(run("press button_ExportLoggedDataToCSV"), "ok\n");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST_F(ConsoleSessionTest, TheLoginOpensTheServicePagesToTheConsole) {
    core.Form1_Load({"qcx-service"}); // puts the service pages out of sight
    core.login.setPassWord("secret");
    const std::string hidden = "error: button_ParRead: the field is not shown\n";
    EXPECT_EQ(run("press button_ParRead"), hidden);
    EXPECT_EQ(run("set textBox_login wrong"), "ok\n");
    EXPECT_EQ(run("press button_login"), "ok\n");
    EXPECT_EQ(run("press button_ParRead"), hidden);

    EXPECT_EQ(run("set textBox_login secret"), "ok\n");
    EXPECT_EQ(run("press button_login"), "ok\n");
    EXPECT_EQ(run("press button_ParRead"), "(waiting)"); // for the service cycle
    EXPECT_TRUE(core.controlTools.gbButton_ReadParameter);
}

// A file action answers with what became of the file: a refused file makes the answer an error
// that names it, and no box reaches the error stream besides.
TEST_F(ConsoleSessionTest, AFileThatWasNotWrittenAnswersError) {
    core.monitorLogger.CSV_SaveMonitorData_Run();
    core.fields.setEnabled(core.ids.exportConfig, true);
    core.fields.setEnabled(core.ids.createDump, true);
    const std::string missing = dir.file("missing/out");
    struct Case {
        std::string button;
        std::string answerStart;
    };
    const Case cases[] = {
        {"button_ExportConfig", "error: Error: "},
        {"button_ExportLoggedDataToCSV", "error: Data Export: Target File is not writable!"},
        {"button_create_zrparFile",
         "error: Create zrpar File: The settings dump could not be written to " + missing},
    };
    for (const Case& c : cases) {
        const std::string answer = run("press " + c.button + " " + missing);
        EXPECT_TRUE(answer.starts_with(c.answerStart)) << c.button << ": " << answer;
        EXPECT_TRUE(answer.ends_with("\n"));
        EXPECT_EQ(std::count(answer.begin(), answer.end(), '\n'), 1) << answer;
    }
    EXPECT_EQ(dir.entryCount(), 0u);
    EXPECT_EQ(printedBoxes(), "");
    ui.answerDialogs(missing); // outside a command a box is printed as before
    core.monitorLogger.ExportCSV();
    EXPECT_EQ(printedBoxes(), "Data Export: Target File is not writable!\n");
}

// A press whose work falls to the service cycle answers after the cycle: a request that a whole
// cycle left alone (no device) is an error and is taken back, not served later unasked.
TEST_F(ConsoleSessionTest, WorkForTheCycleAnswersAfterIt) {
    const std::string image = dir.file("fw.hex");
    TempFolder::write(image, ":00000001FF\r\n");
    core.fields.setText("textBox_BootloaderPath", image);
    core.fields.setEnabled("button_UpdateDevice", true);
    struct Case {
        std::string button;
        std::function<bool()> requested;
    };
    const Case cases[] = {
        {"button_ParRead", [this] { return core.controlTools.gbButton_ReadParameter; }},
        // An update goes on over many cycles, but not while no link could ever serve it.
        {"button_UpdateDevice", [this] { return core.bootloader.gbButton_Bootloader; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ(run("press " + c.button), "(waiting)");
        EXPECT_EQ(session.finish(), std::nullopt);
        core.cycle.CommunicationManagement();
        EXPECT_EQ(session.finish(),
                  "error: " + c.button + ": not carried out: no device took the request\n");
        EXPECT_FALSE(c.requested());
        EXPECT_FALSE(session.waiting());
    }

    ASSERT_EQ(run("press button_ParRead"), "(waiting)");
    EXPECT_EQ(session.abandon(),
              "error: button_ParRead: the program closed before the work was done\n");
}

TEST_F(ConsoleSessionTest, ASetTheDeviceWouldNotTakeIsRefusedAndChangesNothing) {
    ASSERT_EQ(run("set textBox_PAR_QCX_PID_KP 2.5"), "ok\n");
    for (const char* text : {"abc", "2,5", "1,00.5"}) {
        EXPECT_EQ(run(std::string("set textBox_PAR_QCX_PID_KP ") + text),
                  "error: textBox_PAR_QCX_PID_KP: refused: not a number\n")
            << text;
        EXPECT_EQ(core.fields.text("textBox_PAR_QCX_PID_KP"), "2.5") << text;
        EXPECT_EQ(core.fields.get("textBox_PAR_QCX_PID_KP").backColor, model::colors::Window);
    }
}

// The console takes back only a request of its own: the same request of a remote client,
// asked before or after the press, stays for the device.
TEST_F(ConsoleSessionTest, TakingBackLeavesTheRequestOfAnotherClient) {
    auto remoteReset = [this] {
        remote::TxMessage tx;
        tx.begin();
        remote::TCPIF_ResetQCX(core.remoteContext, remote::splitAt("Reset QCX", '|'), tx);
    };
    const std::string unserved = "error: button_Reset: not carried out: no device took the "
                                 "request\n";
    for (const bool remoteFirst : {true, false}) {
        SCOPED_TRACE(remoteFirst ? "remote first" : "console first");
        core.requests.gbButton_Reset = false;
        if (remoteFirst) {
            remoteReset();
        }
        ASSERT_EQ(run("press button_Reset"), "(waiting)");
        if (!remoteFirst) {
            remoteReset();
        }
        core.cycle.CommunicationManagement();
        EXPECT_EQ(session.finish(), unserved);
        EXPECT_TRUE(core.requests.gbButton_Reset) << "the remote client's reset still waits";
    }
}

// While a command waits for the cycle, a box of other work is printed as outside a command
// and is not part of the answer.
TEST_F(ConsoleSessionTest, AWaitingCommandAnswersOnlyForItsOwnWork) {
    ASSERT_EQ(run("press button_ParRead"), "(waiting)");
    ui.answerDialogs(dir.file("missing/monitor.csv"));
    core.monitorLogger.ExportCSV(); // another front end's export, into a missing folder
    ui.answerDialogs(std::nullopt);
    EXPECT_EQ(printedBoxes(), "Data Export: Target File is not writable!\n");
    core.cycle.CommunicationManagement();
    EXPECT_EQ(session.finish(),
              "error: button_ParRead: not carried out: no device took the request\n");
}

TEST_F(ConsoleSessionTest, ListAndGetShowFields) {
    const std::string listed = run("list label_Logger_");
    EXPECT_EQ(listed, "label_Logger_AnzEntries\tlabel\tenabled\tNumber of Log Entries\t0\n"
                      "ok 1 fields\n");
    EXPECT_EQ(run("get checkBox_ExportAllValuesToCSV"),
              "checkBox_ExportAllValuesToCSV\tcheck\tenabled,off\t\tExport all Monitor Values to "
              "CSV File (Debug)\nok\n");
    EXPECT_TRUE(run("list").ends_with(" fields\n"));
}

} // namespace
} // namespace qcx::ui
