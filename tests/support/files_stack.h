#pragma once

// The file parts over the parameter parts they run their passes with, without a device: the
// configuration file, the monitor logger and the settings dump, each receiving the rows of its
// pass of the binding table.

#include "files/ini_config.h"
#include "files/monitor_logger.h"
#include "files/settings_dump.h"
#include "link/identification.h"
#include "platform/clock.h"
#include "support/params_stack.h"

namespace qcx::test {

struct FilesStack {
    FilesStack(const platform::Clock& clock, model::CoreToFrontEnd& toFrontEnd)
        : parameters(toFrontEnd, {&monitorLogger, &settingsDump, &iniConfig}),
          fields(parameters.fields), numberFormat(parameters.numberFormat),
          settingsDump(fields, numberFormat, toFrontEnd, link::kIdentificationText,
                       [this] {
                           parameters.binding.PAR_Config(qcx::params::PassMode::PassFrameOnly);
                           parameters.binding.PAR_Config(qcx::params::PassMode::SettingsDump);
                       }),
          monitorLogger(
              fields, clock, numberFormat, toFrontEnd,
              [this] { parameters.binding.PAR_Config(qcx::params::PassMode::LogMonitor); }),
          iniConfig(fields, toFrontEnd, parameters.binding, numberFormat, parameters.host) {}

    ParamsStack parameters;
    model::FieldModel& fields;
    platform::NumberFormat& numberFormat;
    files::SettingsDump settingsDump;
    files::MonitorLogger monitorLogger;
    files::IniConfig iniConfig;
};

} // namespace qcx::test
