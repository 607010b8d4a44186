#pragma once

#include <string>

namespace qcx::firmware {

// What the start-up search for a firmware file found.
struct FirmwarePreset {
    std::string dialogFolder; // starting folder of the open dialog; empty when none was set
    std::string path;         // full path of the file found; empty when none was
};

// Looks for a firmware file where an installation keeps one, in this order: the folder
// "Additionals" beside the program's folder, the program's folder itself, and the installed
// firmware folder ../share/qcx-service/firmware (files ending in "Y.hex" only). The first
// folder that exists becomes the dialog's folder until a later one replaces it; the first file
// in name order of the first folder holding one is taken. Failures are silent.
FirmwarePreset findPresetFirmware(const std::string& programFolder);

} // namespace qcx::firmware
