// The settings dump file: records sealed with the version and build the window shows, the
// conversion error, and a file written whole or not at all.
#include "files/settings_dump.h"

#include "files/download_seal.h"
#include "files/dump_record.h"
#include "support/recording_operator.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace qcx::files {
namespace {

using test::TempFolder;

// Passed both to the dump and to downloadSeal in sealedLine, so the expected lines are sealed with
// the same identification text, trailing spaces included.
constexpr std::string_view kIdentification = "5917-QCX-720X G1    ";

class SettingsDumpTest : public ::testing::Test {
protected:
    // Under the comma decimal of nf, "1,15" reads as 1.15. That is why the hand-computed lines in
    // the first test are sealed with 115.
    SettingsDumpTest() {
        fields.setText("label_uc_Version", "1,15");
        fields.setText("label_uc_BuildNumber", "1");
    }
    // Builds the expected line with appendDumpRecord and downloadSeal directly, outside
    // SettingsDump, so each case can state which version and build the seal must have used.
    std::string sealedLine(uint32_t id, uint8_t instance, uint32_t value, uint32_t version,
                           uint32_t build) {
        std::string line;
        appendDumpRecord(line, id, instance, value,
                         downloadSeal({kIdentification, version, build}, id, instance, value));
        return line;
    }

    model::FieldModel fields;
    // Comma as the decimal mark and '.' as the group separator; the version and build cases rely
    // on this order.
    platform::NumberFormat nf{',', '.'};
    test::RecordingOperator ui;
    // The records the dump pass hands over.
    std::vector<std::tuple<uint32_t, uint8_t, uint32_t>> records{{0x010100F3, 1, 0x41480000},
                                                                 {0x00010106, 1, 2}};
    // The lambda reads records each time the dump runs, so clearing records in a test changes what
    // the next dump writes. records is declared above dump, so it exists before the lambda can
    // first be called.
    SettingsDump dump{fields, nf, ui, kIdentification, [this] {
                          for (const auto& [id, instance, value] : records) {
                              dump.CreateFile_zrpar_AddPar(id, instance, value);
                          }
                      }};
    TempFolder dir;
};

TEST_F(SettingsDumpTest, WritesOneSealedRecordPerSetting) {
    const std::string path = dir.file("a.zrpar");
    ui.saveAnswer = path;
    // With saveAnswer set, the save dialog returns path and the file is written. Each line holds
    // the id as eight hex digits, the instance as two, the value as eight and the seal as eight,
    // ending in CR LF: 010100F3, 01, 41480000, F6570CE4.
    dump.CreateFile_zrpar();
    // Lines computed by hand for version 1.15 (115) and build 1.
    EXPECT_EQ(TempFolder::read(path), "010100F30141480000F6570CE4\r\n"
                                      "0001010601000000022F2048D3\r\n");
    EXPECT_TRUE(ui.boxes.empty());

    dump.CreateFile_zrpar(); // the same values again give the same file
    EXPECT_EQ(TempFolder::read(path), "010100F30141480000F6570CE4\r\n"
                                      "0001010601000000022F2048D3\r\n");
    // One entry after writing twice under the same name: nothing else, such as a leftover working
    // file, stays in the folder.
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST_F(SettingsDumpTest, NothingToDumpGivesAnEmptyFileAndCancelGivesNone) {
    // A cancelled save dialog writes no file at all.
    ui.saveAnswer = std::nullopt;
    dump.CreateFile_zrpar();
    EXPECT_EQ(dir.entryCount(), 0u);

    // With no records the dump pass adds nothing, yet the chosen file is still created, empty.
    records.clear();
    ui.saveAnswer = dir.file("empty.zrpar");
    dump.CreateFile_zrpar();
    EXPECT_EQ(TempFolder::read(*ui.saveAnswer), "");
}

TEST_F(SettingsDumpTest, VersionAndBuildAsShown) {
    struct Case {
        const char* version;
        const char* build;
        uint32_t sealVersion;
        uint32_t sealBuild;
        bool error;
    };
    // "0,375" is 37.5 hundredths and goes to 38, the even neighbour. A negative version fails, and
    // so does a build that is not a whole number, such as "1,5". A value whose conversion failed
    // is sealed as 0.
    const Case cases[] = {
        {"1,23", "7", 123, 7, false},
        {"0,125", "7", 12, 7, false}, // 12.5 hundredths: a half goes to the even neighbour
        {"0,375", "7", 38, 7, false},
        {"?", "7", 0, 0, true}, // the build is not converted after a failed version
        {"-1", "7", 0, 0, true},
        {"1,15", "NA", 115, 0, true},
        {"1,15", "1,5", 115, 0, true},
        {"1,15", "1.024", 115, 0, true}, // no group separators, though "." groups here
    };
    for (const Case& c : cases) {
        fields.setText("label_uc_Version", c.version);
        fields.setText("label_uc_BuildNumber", c.build);
        // Cleared for each case so the check below sees only this case's boxes.
        ui.boxes.clear();
        // createDumpFile takes the path directly, with no dialog. It succeeds even after a
        // conversion error: the records are still written, sealed with 0 for whatever failed.
        ASSERT_TRUE(dump.createDumpFile(dir.file("v.zrpar")).ok);
        EXPECT_EQ(dump.dumpText(),
                  sealedLine(0x010100F3, 1, 0x41480000, c.sealVersion, c.sealBuild) +
                      sealedLine(0x00010106, 1, 2, c.sealVersion, c.sealBuild))
            << c.version << " " << c.build;
        // Shown once for every record.
        const std::pair<std::string, std::string> box{
            "Create zrpar File", "Firmware or Build Version conversion error."};
        const std::vector<std::pair<std::string, std::string>> expected =
            c.error ? std::vector{box, box} : std::vector<std::pair<std::string, std::string>>{};
        EXPECT_EQ(ui.boxes, expected) << c.version << " " << c.build;
    }
}

TEST_F(SettingsDumpTest, AFailedWriteNamesTheFileAndLeavesNoPartialFile) {
    const std::string old = dir.file("old.zrpar");
    TempFolder::write(old, "old\r\n");
    // The hook fails the replacement once the new file is half written and lets every other step
    // go on.
    dump.setReplaceHook([](ReplaceStep step) {
        return step == ReplaceStep::HalfWritten ? StepOutcome::Fail : StepOutcome::Continue;
    });
    EXPECT_FALSE(dump.createDumpFile(old).ok);
    // The old file keeps its content: the failed write did not replace it.
    EXPECT_EQ(TempFolder::read(old), "old\r\n");
    // An empty hook restores plain replacement for the rest of the test.
    dump.setReplaceHook({});

    ui.boxes.clear();
    // The folder does not exist, so the write fails with the system's error text.
    ui.saveAnswer = dir.file("missing/new.zrpar");
    dump.CreateFile_zrpar();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].first, "Create zrpar File");
    // The box names the path the operator chose.
    EXPECT_NE(ui.boxes[0].second.find(*ui.saveAnswer), std::string::npos) << ui.boxes[0].second;
    EXPECT_NE(ui.boxes[0].second.find("No such file or directory"), std::string::npos)
        << ui.boxes[0].second;
    // Only old.zrpar remains: neither a partial new file nor the missing folder appears.
    EXPECT_EQ(dir.entryCount(), 1u);
}

} // namespace
} // namespace qcx::files
