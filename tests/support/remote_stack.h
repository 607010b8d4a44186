#pragma once

// The parts the remote commands touch, over the file and parameter parts, without a device
// and without a service cycle: a test steps the server itself.

#include "firmware/bootloader.h"
#include "model/core_to_front_end.h"
#include "params/service_requests.h"
#include "platform/clock.h"
#include "port/device_requests.h"
#include "remote/remote_context.h"
#include "remote/remote_server.h"
#include "support/files_stack.h"
#include "tools/control_tools.h"

namespace qcx::test {

// The requests the remote commands ask of the device, raised as the program raises them: as
// the service cycle's request flags, which a test reads.
struct RequestFlags final : port::DeviceRequests {
    RequestFlags(params::ServiceRequests& flags, params::BindingPass& binding,
                 firmware::Bootloader& bootloader)
        : flags(flags), binding(binding), bootloader(bootloader) {}
    void requestReadConfig() override { flags.requestReadConfig(); }
    void requestWriteConfig() override { flags.requestWriteConfig(binding.entrySnapshot()); }
    void requestReset() override { flags.requestReset(); }
    void requestFirmwareUpdate() override { bootloader.requestUpdate(); }
    bool workPending() const override {
        return flags.gbButton_ReadConfig_Clicked || flags.gbButton_WriteConfig_Clicked ||
               flags.gbButton_Reset || bootloader.gbButton_Bootloader;
    }
    uint64_t workDrops() const override { return drops; }
    std::string lastWorkDrop() const override { return dropLine; }

    params::ServiceRequests& flags;
    params::BindingPass& binding;
    firmware::Bootloader& bootloader;
    // Requests dropped as the program drops them: made for another unit.
    uint64_t drops = 0;
    std::string dropLine;
};

struct RemoteStack {
    RemoteStack(const platform::Clock& clock, model::CoreToFrontEnd& toFrontEnd)
        : files(clock, toFrontEnd), fields(files.fields), conn(files.parameters.conn),
          host(files.parameters.host), iniConfig(files.iniConfig),
          controlTools(files.parameters.tx, files.parameters.rx, host, fields, files.numberFormat,
                       [] {}),
          bootloader({files.parameters.tx, files.parameters.rx, fields, toFrontEnd, host,
                      [](uint32_t) {}, [] { return 0u; }, [] {}}),
          requestFlags(requests, files.parameters.binding, bootloader),
          remoteContext(fields, files.parameters.binding, requestFlags, conn, iniConfig,
                        controlTools, bootloader),
          remoteServer(remoteContext, remoteOptions, clock) {}

    FilesStack files;
    model::FieldModel& fields;
    link::ConnectionState& conn;
    RecordingLinkHost& host;
    qcx::files::IniConfig& iniConfig;
    params::ServiceRequests requests;
    tools::ControlTools controlTools;
    firmware::Bootloader bootloader;
    RequestFlags requestFlags;
    remote::RemoteContext remoteContext;
    remote::RemoteServer::Options remoteOptions;
    remote::RemoteServer remoteServer;
};

} // namespace qcx::test
