/*
 * Checks how FirmwareFileChoice fills textBox_BootloaderPath and enables button_UpdateDevice in a
 * field model. BootloaderPresetHexFile, given a folder, takes a hex file from an Additionals
 * folder beside it. LoadHexFile asks the recording operator for a file and sets the path from the
 * answer. The recorded dialog requests show which folder each dialog opens in.
 */
#include "firmware/firmware_file_choice.h"
#include "support/recording_operator.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qcx::firmware {
namespace {

class FirmwareFileChoiceTest : public ::testing::Test {
protected:
    const std::string& path() const { return fields.get("textBox_BootloaderPath").text; }
    bool updateEnabled() const { return fields.get("button_UpdateDevice").enabled; }

    model::FieldModel fields;
    test::RecordingOperator ui;
    FirmwareFileChoice choice{fields, ui};
    test::TempFolder root;
};

TEST_F(FirmwareFileChoiceTest, PresetFillsThePathAndEnablesUpdate) {
    std::filesystem::create_directories(root.file("bin"));
    std::filesystem::create_directories(root.file("Additionals"));
    test::TempFolder::write(root.file("Additionals/fw.hex"), ":00000001FF\n");
    EXPECT_FALSE(updateEnabled());
    choice.BootloaderPresetHexFile(root.file("bin"));
    EXPECT_EQ(path(), root.file("Additionals/fw.hex"));
    EXPECT_TRUE(updateEnabled());

    // With no answer, the dialog counts as cancelled.
    ui.openAnswer.reset();
    choice.LoadHexFile();
    ASSERT_EQ(ui.openRequests.size(), 1u);
    EXPECT_EQ(ui.openRequests[0].dialog, "openFileDialog_hex");
    // The filter takes the form of a description, a bar, then a pattern.
    EXPECT_EQ(ui.openRequests[0].filter, "hex file (*.hex)|*.hex");
    EXPECT_EQ(ui.openRequests[0].fileName, "Firmware");
    // The dialog opens in the folder of the preset file.
    EXPECT_EQ(ui.openRequests[0].folder, root.file("Additionals"));
    EXPECT_EQ(path(), root.file("Additionals/fw.hex")) << "a cancelled dialog keeps the path";
}

TEST_F(FirmwareFileChoiceTest, WithoutPresetUpdateWaitsForAChosenFile) {
    std::filesystem::create_directories(root.file("bin"));
    // With no Additionals folder, nothing is preset and update stays disabled.
    choice.BootloaderPresetHexFile(root.file("bin"));
    EXPECT_EQ(path(), "");
    EXPECT_FALSE(updateEnabled());

    choice.LoadHexFile();
    EXPECT_FALSE(updateEnabled()) << "cancelled";
    ui.openAnswer = "/data/new.hex";
    choice.LoadHexFile();
    EXPECT_EQ(path(), "/data/new.hex");
    EXPECT_TRUE(updateEnabled());
    choice.LoadHexFile();
    ASSERT_EQ(ui.openRequests.size(), 3u);
    // Without a preset, the first dialog opens in the folder passed to BootloaderPresetHexFile.
    EXPECT_EQ(ui.openRequests[0].folder, root.file("bin"));
    EXPECT_EQ(ui.openRequests[2].folder, "/data")
        << "later dialogs open where the last one was left";
}

} // namespace
} // namespace qcx::firmware
