/*
 * Puts the firmware path into the path field and enables the update button, whether the path comes
 * from the start-up preset or the open dialog. It also keeps the folder where the next dialog
 * opens.
 */
#include "firmware/firmware_file_choice.h"

#include "firmware/firmware_preset.h"

namespace qcx::firmware {

FirmwareFileChoice::FirmwareFileChoice(model::FieldModel& fields, model::CoreToFrontEnd& toFrontEnd)
    : fields_(fields), toFrontEnd_(toFrontEnd), path_(fields.id("textBox_BootloaderPath")),
      update_(fields.id("button_UpdateDevice")) {}

void FirmwareFileChoice::BootloaderPresetHexFile(const std::string& programFolder) {
    const FirmwarePreset preset = findPresetFirmware(programFolder);
    // The preset's folder is kept even when no file was found in it, so the dialog still opens
    // there.
    dialogFolder_ = preset.dialogFolder;
    if (!preset.path.empty()) {
        choose(preset.path);
    }
}

void FirmwareFileChoice::LoadHexFile() {
    const auto chosen = toFrontEnd_.openFileDialog(
        {"openFileDialog_hex", "hex file (*.hex)|*.hex", "Firmware", {}, dialogFolder_});
    if (!chosen) {
        return;
    }
    choose(*chosen);
    // The next dialog opens where this one was left, whatever the front end remembers.
    const size_t slash = chosen->find_last_of('/');
    dialogFolder_ = slash == std::string::npos ? std::string()
                    : slash == 0               ? std::string("/")
                                               : chosen->substr(0, slash);
}

void FirmwareFileChoice::choose(const std::string& path) {
    fields_.setText(path_, path);
    fields_.setEnabled(update_, true);
}

} // namespace qcx::firmware
