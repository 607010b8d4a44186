#pragma once

#include "model/field.h"
#include "params/pass_mode.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qcx::params {

// Takes the rows of the INI import and export passes.
class IniRowHandler {
public:
    virtual ~IniRowHandler() = default;
    // One row: `ValRead` is the display field, `ValSave` the entry or choice field (none for a
    // monitor-only row). Modes other than ImportIni and ExportIni have no effect.
    virtual void IniFile(PassMode Mode, std::string_view Group, std::string_view KeyName,
                         std::string_view Default, model::FieldId ValRead,
                         std::optional<model::FieldId> ValSave) = 0;
    // True when the connected device's serial number equals the one in the file being imported;
    // asked anew before each calibration group of an import.
    virtual bool IsSerialNumberEqual() = 0;
};

// Takes the monitor values of one log row.
class MonitorLogSink {
public:
    virtual ~MonitorLogSink() = default;
    virtual void CSV_SaveMonitorValueToMonitorTable(std::string_view ColumnName,
                                                    std::string_view value) = 0;
};

// Takes the settings of a settings dump, in device units.
class SettingsDumpSink {
public:
    virtual ~SettingsDumpSink() = default;
    virtual void CreateFile_zrpar_AddPar(uint32_t ParID, uint8_t Inst, uint32_t Value) = 0;
};

} // namespace qcx::params
