/*
 * Checks findPresetFirmware against six small installations, each built under a fresh temporary
 * folder. Every case lays out its files and folders, then runs the search from the program's bin
 * folder. It compares the chosen file and the dialog's start folder, both as full paths.
 */
#include "firmware/firmware_preset.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qcx::firmware {
namespace {

namespace fs = std::filesystem;

// An installation below a temporary folder: the program lives in "bin".
struct PresetCase {
    const char* name;
    std::vector<std::string> files;   // relative to the installation; a trailing "/" is a folder
    std::string expectedPath;         // relative; empty when nothing is preset
    std::string expectedDialogFolder; // relative
};

TEST(FirmwarePreset, FirstMatchOfTheFirstFolderThatHoldsOne) {
    // The cases fix the search order: Additionals, then bin, then share/qcx-service/firmware. The
    // first folder holding a matching .hex file gives its alphabetically first name, so b.hex
    // listed before a.hex still yields a.hex.
    const PresetCase cases[] = {
        {"Additionals wins, first name in order",
         {"Additionals/b.hex", "Additionals/a.hex", "bin/c.hex"},
         "Additionals/a.hex",
         "Additionals"},
        {"Additionals without a firmware file, then the program's folder",
         {"Additionals/readme.txt", "bin/z.hex", "bin/y.hex"},
         "bin/y.hex",
         "bin"},
        {"folders and other extensions do not count, letter case does not matter",
         {"Additionals/dir.hex/", "Additionals/fw.hex.bak", "bin/FW.HEX"},
         "bin/FW.HEX",
         "bin"},
        {"installed firmware folder takes only names ending in Y.hex",
         {"share/qcx-service/firmware/fwX.hex", "share/qcx-service/firmware/fwY.hex"},
         "share/qcx-service/firmware/fwY.hex",
         "share/qcx-service/firmware"},
        {"nothing anywhere: the last folder that exists stays the dialog's",
         {"Additionals/", "share/qcx-service/firmware/fwX.hex"},
         "",
         "share/qcx-service/firmware"},
        {"nothing and no other folder", {"bin/notes.txt"}, "", "bin"},
    };
    for (const PresetCase& c : cases) {
        test::TempFolder root;
        // bin is always created because it is the folder handed to the search, even when no entry
        // of the case lies in it.
        fs::create_directory(root.file("bin"));
        for (const std::string& entry : c.files) {
            fs::create_directories(fs::path(root.file(entry)).parent_path());
            // An entry with a trailing slash creates only the folder, so "Additionals/dir.hex/" is
            // a directory named like firmware, not a file.
            if (entry.back() != '/') {
                test::TempFolder::write(root.file(entry), ":00000001FF\n");
            }
        }
        const FirmwarePreset preset = findPresetFirmware(root.file("bin"));
        // An empty expected path must stay empty rather than become the temporary root's own path.
        EXPECT_EQ(preset.path, c.expectedPath.empty() ? "" : root.file(c.expectedPath)) << c.name;
        EXPECT_EQ(preset.dialogFolder, root.file(c.expectedDialogFolder)) << c.name;
    }
}

} // namespace
} // namespace qcx::firmware
