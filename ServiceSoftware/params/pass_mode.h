#pragma once

#include <cstdint>

namespace qcx::params {

// The jobs of a pass over the binding table, each under its fixed mode number.
enum class PassMode : int32_t {
    ReadAll = 0,        // read every bound parameter (bulk read, then the texts)
    WriteEntries = 1,   // write the operator's entries and choices
    PassFrameOnly = 2,  // no row work; runs before a write and before a dump
    NoRowWork = 3,      // no row work; nothing uses it
    RefreshMonitor = 4, // read the monitor-only values
    ImportIni = 5,      // INI file into the entry and choice fields
    ExportIni = 6,      // display fields into an INI file
    LogMonitor = 7,     // monitor-only values into the logger's table
    Validate = 8,       // colour the entries against the device limits
    ReadLimits = 9,     // read the limits of every number parameter
    SettingsDump = 10,  // entries into the settings-dump text
};

} // namespace qcx::params
