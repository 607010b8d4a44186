// The configuration backup that precedes every firmware update.
#include "integration/firmware_update_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace qcx {
namespace {

using firmware::BootloaderSeSoTcpStatuses;
using test::FirmwareUpdate;
using ::testing::HasSubstr;

// Returns only the file names, sorted, because directory_iterator gives no fixed order and the
// tests index the result; a missing folder makes the iterator throw.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Two updates in a row must leave two backup files, each named with the device type and a date and
// time, with or without a "-2" before ".ini".
TEST_F(FirmwareUpdate, EveryUpdateFirstBacksUpTheConfigurationOnScreen) {
    const std::string backups = folder.file("state/qcx-service/backups");
    core.backup.setFolder(backups);
    const std::string operatorsIniPath = core.iniConfig.iniPath();

    startFromWindow();
    ASSERT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
    startFromWindow();
    ASSERT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);

    const auto names = filesIn(backups);
    ASSERT_EQ(names.size(), 2u) << "a later backup never replaces an earlier one";
    const std::regex pattern(R"(QCX-300_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-2)?\.ini)");
    EXPECT_TRUE(std::regex_match(names[0], pattern)) << names[0];
    // The backup is an INI file with CRLF line ends, holding both the SRV_PAR and the BIG_PAR
    // section; the Kp entry must match what the window shows at the time of the check.
    const std::string content = test::TempFolder::read(backups + "/" + names[0]);
    EXPECT_THAT(content, HasSubstr("[SRV_PAR]\r\n"));
    EXPECT_THAT(content, HasSubstr("\r\nlabelM_PAR_VER_HW_SERNR=300\r\n"));
    EXPECT_THAT(content, HasSubstr("\r\nlabel_PAR_QCX_PID_KP=" +
                                   core.fields.text("label_PAR_QCX_PID_KP") + "\r\n"));
    EXPECT_THAT(content, HasSubstr("[BIG_PAR]\r\n"));

    // The backup writes to its own folder and must not move the path the INI import and export
    // use.
    EXPECT_EQ(core.iniConfig.iniPath(), operatorsIniPath) << "the operator's INI path is kept";
    std::vector<std::string> said;
    // Each backup is reported twice: as a CRLF-ended line in the debug text and as a notice;
    // UnorderedElementsAreArray also rejects any extra notice.
    for (const std::string& name : names) {
        said.push_back("Configuration backup: " + backups + "/" + name);
        EXPECT_THAT(core.fields.text("textBox_debug"), HasSubstr(said.back() + "\r\n"));
    }
    EXPECT_THAT(ui.notices, ::testing::UnorderedElementsAreArray(said));
}

// A plain file sits where the backup folder's parent should be, so creating the folder fails; the
// update must still succeed, and the failure appears only in the debug text, with no notice.
TEST_F(FirmwareUpdate, AFailedBackupDoesNotHoldTheUpdateBack) {
    const std::string blocked = folder.file("not-a-folder");
    test::TempFolder::write(blocked, "");
    core.backup.setFolder(blocked + "/backups");
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
    EXPECT_THAT(core.fields.text("textBox_debug"),
                HasSubstr("Configuration backup failed: cannot create " + blocked + "/backups"));
    EXPECT_TRUE(ui.notices.empty());
}

} // namespace
} // namespace qcx
