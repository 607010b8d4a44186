#pragma once

#include "model/core_to_front_end.h"
#include "model/field_model.h"

#include <string>

namespace qcx::firmware {

// The firmware file of the next update: preset at start-up, chosen in the open dialog. Either
// puts the path into the path field and enables "Update"; nothing disables it again.
class FirmwareFileChoice {
public:
    FirmwareFileChoice(model::FieldModel& fields, model::CoreToFrontEnd& toFrontEnd);

    // The start-up preset: the first firmware file where an installation keeps one.
    void BootloaderPresetHexFile(const std::string& programFolder);
    // "Browse": the open dialog; a cancelled dialog changes nothing.
    void LoadHexFile();

private:
    void choose(const std::string& path);

    model::FieldModel& fields_;
    model::CoreToFrontEnd& toFrontEnd_;
    model::FieldId path_;
    model::FieldId update_;
    // Where the next dialog opens: the preset's folder, then the folder of the file chosen
    // last; empty for the front end's choice.
    std::string dialogFolder_;
};

} // namespace qcx::firmware
