#pragma once

#include "files/profile_file.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "params/row_receivers.h"
#include "platform/number_format.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qcx::files {

// The settings dump: the "New" values of the window as sealed records, one per line, written to
// a ".zrpar" file. The seal binds each record to the connected device's firmware identification,
// version and build, as the version and build display fields show them.
class SettingsDump final : public params::SettingsDumpSink {
public:
    // `runDumpPass` runs the binding pass that hands every record to this dump. Resolves its
    // fields; an unknown name throws std::out_of_range.
    SettingsDump(model::FieldModel& fields, const platform::NumberFormat& numberFormat,
                 model::CoreToFrontEnd& toFrontEnd, std::string_view identification,
                 std::function<void()> runDumpPass);

    // The operator's action "Create File": the save dialog, the pass, the file.
    void CreateFile_zrpar();
    // The pass and the file for a chosen path, written as one replacement: a failure leaves no
    // partial file, and an existing file as it was. A failure is also shown to the operator.
    FileWrite createDumpFile(const std::string& path);

    void CreateFile_zrpar_AddPar(uint32_t ParID, uint8_t Inst, uint32_t Value) override;
    uint32_t CalcDownloadSettingsCRC(uint32_t ParID, uint8_t Inst, uint32_t Value);

    const std::string& dumpText() const { return zrparData; }
    void setReplaceHook(ReplaceHook hook) { replaceHook_ = std::move(hook); }

private:
    model::FieldModel& fields_;
    const platform::NumberFormat& numberFormat_;
    model::CoreToFrontEnd& toFrontEnd_;
    std::string identification_;
    std::function<void()> runDumpPass_;
    model::FieldId version_;
    model::FieldId build_;
    std::string zrparData;
    ReplaceHook replaceHook_;
};

} // namespace qcx::files
