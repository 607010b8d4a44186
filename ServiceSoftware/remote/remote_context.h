#pragma once

#include "files/ini_config.h"
#include "firmware/bootloader.h"
#include "link/connection_state.h"
#include "model/field_model.h"
#include "params/binding_pass.h"
#include "port/device_requests.h"
#include "remote/bootloader_command.h"
#include "remote/parameter_names.h"
#include "tools/control_tools.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace qcx::remote {

// The display field of the binding row whose entry or choice field is `entry`: where the
// device's value of what a write name sets is shown. Throws std::out_of_range for none.
std::string_view settingDisplayField(std::string_view entry);

// The fields of the remote name tables, resolved once; each array runs parallel to its table.
struct ResolvedNames {
    explicit ResolvedNames(const model::FieldModel& fields);

    std::array<std::optional<model::FieldId>, kWriteNames.size()> write; // none: Accepted
    std::array<model::FieldId, kReadNames.size()> read{};
    std::array<model::FieldId, kCalibrationSwitches.size()> calibration{};
    // The display field that shows the device's value of each write name's setting; none for
    // a name that is only accepted.
    std::array<std::optional<model::FieldId>, kWriteNames.size()> setting;
};

// What the remote commands touch.
struct RemoteContext {
    RemoteContext(model::FieldModel& fields, params::BindingPass& binding,
                  port::DeviceRequests& requests, const link::ConnectionState& conn,
                  files::IniConfig& iniConfig, tools::ControlTools& controlTools,
                  firmware::Bootloader& bootloader);

    model::FieldModel& fields;
    params::BindingPass& binding;
    // The work the remote asks of the device goes here, as the window's buttons ask it.
    port::DeviceRequests& requests;
    const link::ConnectionState& conn;
    files::IniConfig& iniConfig;
    tools::ControlTools& controlTools;
    BootloaderCommand bootloaderCommand;
    ResolvedNames names;
    model::FieldId flashReady; // enabled while the device's flash is ready
    model::FieldId status;     // the status line, for a listener that cannot open
    // Set by a command whose request goes on only once no requested work waits or runs: how
    // long it waits at most. The server takes it.
    std::optional<int64_t> waitIdleMs;
    // Writes the support bundle to a path; the reason when it could not. Set by the program.
    std::function<std::optional<std::string>(const std::string&)> saveSupportBundle;
};

} // namespace qcx::remote
