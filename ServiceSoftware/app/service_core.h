#pragma once

#include "app/configuration_backup.h"
#include "app/core_fields.h"
#include "app/event_loop.h"
#include "app/login.h"
#include "app/operator_actions.h"
#include "app/operator_settings.h"
#include "files/ini_config.h"
#include "files/monitor_logger.h"
#include "files/settings_dump.h"
#include "files/single_setting_download.h"
#include "firmware/bootloader.h"
#include "firmware/firmware_file_choice.h"
#include "link/connection_state.h"
#include "link/eth/eth_link.h"
#include "link/link_host.h"
#include "link/link_options.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "link/usb/usb_driver_choice.h"
#include "link/usb/usb_link.h"
#include "model/field_model.h"
#include "model/operator_interface.h"
#include "params/binding_pass.h"
#include "params/device_status.h"
#include "params/limit_store.h"
#include "params/service_commands.h"
#include "params/service_requests.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/pseudo_random.h"
#include "remote/remote_context.h"
#include "remote/remote_server.h"
#include "tools/control_tools.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::app {

// The application object: owns the window-field model, the process-wide state and every part
// of the program, wires each part to the narrow context it uses, and runs them on the core's
// event loop thread. It is the links' host: the connection display, the switches, the cycle
// timer and the steps that follow a connection or its loss.
class ServiceCore final : public link::LinkHost {
public:
    // Resolves every field name the parts use; an unknown name throws std::out_of_range naming
    // it, so that a misspelt name stops the start-up. `nameLookup` finds the addresses of the
    // Ethernet link's host names; `usbDriver` is the driver the USB link reaches the bridge
    // through.
    ServiceCore(platform::Clock& clock, model::OperatorInterface& operatorUi,
                std::string programPath,
                platform::NameLookup nameLookup = platform::systemNameLookup(),
                const link::UsbDriverSettings& usbDriver = {});
    ServiceCore(const ServiceCore&) = delete;
    ServiceCore& operator=(const ServiceCore&) = delete;

    // Start-up sequence after the window exists; `args` is the full argument list, program first.
    void Form1_Load(const std::vector<std::string>& args);
    void Form1_FormClosing();

    // One service cycle; runs on every tick of timer_com.
    void CommunicationManagement();
    void ServiceEvents();
    void ServiceSpecialFunctions();
    void GetFlashStatus();

    // Connection settings.
    void ChangeServiceCommunication();
    void ChangeSoftwareTitle();

    // Operator actions of the frame's buttons.
    void button_ReadConfig_Click() { requests.gbButton_ReadConfig_Clicked = true; }
    void button_WriteConfig_Click() { requests.gbButton_WriteConfig_Clicked = true; }
    void button_Reset_Click() { requests.gbButton_Reset = true; }
    void button_SetDeviceAddressForServiceCom_Click() { ChangeServiceCommunication(); }

    // LinkHost
    void DebugMsg(std::string_view text) override;
    void CommError() override;
    void showStatus(std::string_view text) override { fields.setText(ids.status, text); }
    void showLamp(model::Color color) override { fields.setBackColor(ids.lamp, color); }
    bool switchOn(link::LinkSwitch which) const override;
    std::string entryText(link::LinkEntry which) const override;
    void showFirmwareVersion(std::string_view version, std::string_view build) override;
    void setCycleInterval(uint32_t ms) override { timer_com.setInterval(ms); }
    void initialise_service() override;
    void SetAddressFeature() override { commands.SetAddressFeature(); }
    void internalError(std::string_view text) override;

    // A control-channel query of the single-setting download: the answer, or nothing when the
    // exchange failed.
    std::optional<std::string> controlQuery(std::string_view payload);

    // The program's file name after the last path separator.
    std::string programFileName() const;
    // The folder the program was started from: that of its file.
    std::string programFolder() const;

    platform::Clock& clock;
    model::OperatorInterface& operatorUi;
    std::string programPath;
    model::FieldModel fields;
    const CoreFields ids{fields};
    platform::NumberFormat numberFormat;
    platform::PseudoRandom random;
    link::ConnectionState conn;
    link::ReceiveState rx;
    params::ServiceRequests requests;
    link::LinkOptions linkOptions;
    remote::RemoteServer::Options remoteOptions;
    std::string ServiceSWName;
    uint32_t gucTimerRes = 7777;
    bool gbAutoRestartTimer = true;

    EventLoop loop;
    CoreTimer timer_com{"timer_com", 100};
    CoreTimer timer_SaveMoniData{"timer_SaveMoniData", 500};
    CoreTimer timer_ChartRun{"timer_ChartRun", 500};

    link::UsbDiagnostics usbDiagnostics{*this};
    link::UsbDriver usbDriver;
    link::EthLink eth;
    link::UsbLink usb;
    link::Transactions tx;
    params::ServiceCommands commands;
    params::LimitStore limitStore;
    params::BindingPass binding;
    files::IniConfig iniConfig;
    files::SettingsDump settingsDump;
    files::MonitorLogger monitorLogger;
    files::SingleSettingDownload singleSettingDownload;
    ConfigurationBackup backup;
    params::DeviceStatus deviceStatus;
    tools::ControlTools controlTools;
    firmware::Bootloader bootloader;
    firmware::FirmwareFileChoice firmwareFile;
    remote::RemoteContext remoteContext;
    remote::RemoteServer remoteServer;
    Login login{fields, std::string(OperatorSettings::kDefaultPassWord)};
    OperatorActions actions{*this};
};

} // namespace qcx::app
