// The firmware file and the "Update" button as the operator reaches them.
#include "app/service_core.h"
#include "platform/clock.h"
#include "support/core_internals.h"
#include "support/recording_operator.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qcx::app {
namespace {

using Result = FrontEndToCore::Result;

// Form1_Load finds fw.hex in the program's own folder (root/bin beside qcx-service) and presets
// the path. That enables Update, whose press sets gbButton_Bootloader.
TEST(FirmwareActions, StartUpPresetEnablesUpdateWhichRequestsTheUpdate) {
    test::TempFolder root;
    std::filesystem::create_directories(root.file("bin"));
    test::TempFolder::write(root.file("bin/fw.hex"), ":00000001FF\n");
    platform::ManualClock clock;
    test::RecordingOperator ui;
    app::ServiceCore serviceCore(clock, ui, root.file("bin/qcx-service"));
    test::CoreInternals core{serviceCore};
    core.Form1_Load({"qcx-service"});

    EXPECT_EQ(core.fields.text("textBox_BootloaderPath"), root.file("bin/fw.hex"));
    EXPECT_EQ(core.actions.press(core.fields.id("button_UpdateDevice")), Result::Done);
    EXPECT_TRUE(core.bootloader.gbButton_Bootloader);
}

// The program's folder does not exist, so no file is preset and Update answers Disabled without a
// request.
TEST(FirmwareActions, WithoutAFileUpdateStaysDisabledUntilBrowseChoosesOne) {
    platform::ManualClock clock;
    test::RecordingOperator ui;
    app::ServiceCore serviceCore(clock, ui, "/nonexistent/bin/qcx-service");
    test::CoreInternals core{serviceCore};
    core.Form1_Load({"qcx-service"});
    const model::FieldId update = core.fields.id("button_UpdateDevice");
    const model::FieldId browse = core.fields.id("button_LoadHex");

    EXPECT_EQ(core.actions.press(update), Result::Disabled);
    EXPECT_FALSE(core.bootloader.gbButton_Bootloader);
    // The recording operator answers the browse dialog with this path. Choosing it fills the path
    // entry and enables Update.
    ui.openAnswer = "/data/fw.hex";
    EXPECT_EQ(core.actions.press(browse), Result::Done);
    EXPECT_EQ(core.fields.text("textBox_BootloaderPath"), "/data/fw.hex");
    EXPECT_EQ(core.actions.press(update), Result::Done);
    EXPECT_TRUE(core.bootloader.gbButton_Bootloader);
}

} // namespace
} // namespace qcx::app
