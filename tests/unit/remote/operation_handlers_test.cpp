/*
 * Exercises the config file commands and the bootloader status command through ProcessMessage, on
 * a test stack with a temporary folder. Export writes label fields to an INI file and stores its
 * path as the INI path. Import reads such a file back into the matching textBox fields. Refused
 * requests must leave both the fields and the stored path unchanged. The bootloader case checks
 * how status, progress bar and error text combine into one reply element.
 */
#include "remote/dispatcher.h"

#include "platform/clock.h"
#include "support/null_operator.h"
#include "support/remote_stack.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace qcx::remote {
namespace {

class ConfigFileCommandsTest : public ::testing::Test {
protected:
    // Completed with the stack's connection flags; these commands answer OK even though
    // gbServiceComOK is left false.
    std::string reply(const std::string& request) {
        TxMessage tx;
        tx.begin();
        ProcessMessage(s.remoteContext, request, tx);
        return tx.complete(s.conn.gbServiceComOK, s.conn.gbWrongVersionConnected);
    }
    platform::SystemClock clock;
    test::NullOperator ui;
    test::RemoteStack s{clock, ui};
    test::TempFolder folder;
};

TEST_F(ConfigFileCommandsTest, ExportWritesTheFileAndImportFillsTheEntryFields) {
    s.fields.setText("label_PAR_QCX_PID_KP", "0.85");
    const std::string path = folder.file("device.ini");
    // Export writes each label field as a key=value line ending in CR LF, and the path it wrote is
    // then kept as the INI path.
    EXPECT_EQ(reply("Export Config|" + path), ">OK\r\n");
    EXPECT_NE(test::TempFolder::read(path).find("label_PAR_QCX_PID_KP=0.85\r\n"),
              std::string::npos);
    EXPECT_EQ(s.iniConfig.iniPath(), path);

    // Import fills entry fields from the file's label keys: here label_PAR_QCX_PID_KP=0.85 ends up
    // in textBox_PAR_QCX_PID_KP.
    EXPECT_EQ(reply("Import Config|" + path), ">OK\r\n");
    EXPECT_EQ(s.fields.text("textBox_PAR_QCX_PID_KP"), "0.85");
}

TEST_F(ConfigFileCommandsTest, ARelativePathIsTakenFromTheWorkingDirectory) {
    test::TempFolder::write(folder.file("relative.ini"),
                            "[SRV_PAR]\r\nlabel_PAR_QCX_PID_KP=0.5\r\n");
    const auto previous = std::filesystem::current_path();
    // The working directory is process-wide, so it is restored right after the single request,
    // before any check runs.
    std::filesystem::current_path(folder.path());
    const std::string answer = reply("Import Config|relative.ini");
    std::filesystem::current_path(previous);
    EXPECT_EQ(answer, ">OK\r\n");
    EXPECT_EQ(s.fields.text("textBox_PAR_QCX_PID_KP"), "0.5");
    // The stored INI path is the full one inside the folder, not the relative text that was sent.
    EXPECT_EQ(s.iniConfig.iniPath(), folder.file("relative.ini"));
}

TEST_F(ConfigFileCommandsTest, AnImportThatFindsNoKnownEntryRepliesOkAndSaysSoInTheDebugOutput) {
    const std::string path = folder.file("other.ini");
    test::TempFolder::write(path, "[Other]\r\nx=1\r\n");
    // A file without any known key is no error; the last debug line names the file so the empty
    // import is visible.
    EXPECT_EQ(reply("Import Config|" + path), ">OK\r\n");
    ASSERT_FALSE(s.host.debug.empty());
    EXPECT_NE(s.host.debug.back().find(path), std::string::npos);
}

TEST_F(ConfigFileCommandsTest, RefusalsChangeNeitherTheFieldsNorTheIniPath) {
    s.fields.setText("textBox_PAR_QCX_PID_KP", "keep");
    const std::pair<std::string, std::string> cases[] = {
        {"Import Config|" + folder.file("missing.ini"), ">ERROR file does not exist\r\n"},
        {"Import Config|" + folder.path(), ">ERROR file does not exist\r\n"},
        {"Export Config|" + folder.file("no/such/folder.ini"),
         ">ERROR Directory does not exist\r\n"},
        {"Import Config", ">ERROR Exception: field 1 (path) is missing\r\n"},
        {"Export Config", ">ERROR Exception: field 1 (path) is missing\r\n"},
    };
    for (const auto& [request, expected] : cases) {
        EXPECT_EQ(reply(request), expected) << request;
    }
    // A very long path and an empty path field are both refused with an exception element; only
    // the prefix is fixed, since the message text varies.
    const std::string tooLong = "/" + std::string(1100, 'a') + ".ini";
    EXPECT_EQ(reply("Export Config|" + tooLong).rfind(">ERROR Exception: ", 0), 0u);
    EXPECT_EQ(reply("Import Config|").rfind(">ERROR Exception: ", 0), 0u);
    EXPECT_EQ(s.fields.text("textBox_PAR_QCX_PID_KP"), "keep");
    // No request succeeded, so the INI path stays empty.
    EXPECT_EQ(s.iniConfig.iniPath(), "");
}

TEST_F(ConfigFileCommandsTest, AnExportThatCannotBeStoredIsNotReportedAsDone) {
    const std::string path = folder.file("taken");
    std::filesystem::create_directory(path); // a folder where the file should go
    // Writing onto a directory fails when the file is stored, and the reply must be an exception
    // element rather than OK.
    const std::string answer = reply("Export Config|" + path);
    EXPECT_EQ(answer.rfind(">ERROR Exception: ", 0), 0u) << answer;
    // The exception text must not split the reply: the only '\n' is the final one.
    EXPECT_EQ(answer.find_first_of("\n"), answer.size() - 1) << "one line";
}

// The firmware update's remote status, read from the bootloader's state.
using BootloaderCommandTest = ConfigFileCommandsTest;

TEST_F(BootloaderCommandTest, GetStatusGivesTheNameThePercentAndTheErrorOnOneLine) {
    using firmware::BootloaderSeSoTcpStatuses;
    struct Case {
        BootloaderSeSoTcpStatuses status;
        int progress;
        int maximum;
        std::string errorText;
        std::string expected;
    };
    // The percent is progress over maximum, rounded to nearest with halves up: 1/8 = 12.5 gives
    // 13, 1/3 gives 33, and a zero maximum gives 0 instead of a division.
    const Case cases[] = {
        {BootloaderSeSoTcpStatuses::Idle, 0, 100, "", ">Idle|0|\r\n"},
        {BootloaderSeSoTcpStatuses::Running, 1, 8, "", ">Running|13|\r\n"}, // 12.5 rounds up
        {BootloaderSeSoTcpStatuses::Running, 1, 3, "", ">Running|33|\r\n"},
        {BootloaderSeSoTcpStatuses::Running, 0, 0, "", ">Running|0|\r\n"}, // a file without lines
        {BootloaderSeSoTcpStatuses::Successful, 431, 431, "", ">Successful|100|\r\n"},
        {BootloaderSeSoTcpStatuses::Error, 0, 431, "Firmware Update Error:\nA.\nFlags: 0x18",
         ">Error|0|Firmware Update Error:. A.. Flags: 0x18\r\n"},
    };
    // The percent comes from the progressBar_Bootloader field, so each case sets both its maximum
    // and its value there.
    const model::FieldId bar = s.fields.id("progressBar_Bootloader");
    for (const Case& c : cases) {
        s.bootloader.BootloaderSeSoTcpStatus = c.status;
        s.bootloader.BootloaderSeSoTcpErrorText = c.errorText;
        s.fields.setProgressMaximum(bar, c.maximum);
        s.fields.setProgress(bar, c.progress);
        EXPECT_EQ(reply("Bootloader|Get Status"), c.expected);
    }
}

} // namespace
} // namespace qcx::remote
