#pragma once

#include "app/event_loop.h"
#include "app/request_flags.h"
#include "app/start_options.h"
#include "files/ini_config.h"
#include "firmware/bootloader.h"
#include "link/connection_state.h"
#include "link/eth/eth_link.h"
#include "link/link_host.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "link/usb/usb_link.h"
#include "params/binding_pass.h"
#include "params/device_status.h"
#include "params/limit_store.h"
#include "params/service_commands.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/pseudo_random.h"
#include "remote/remote_server.h"
#include "tools/control_tools.h"
#include "ui/fields/field_model.h"
#include "ui/fields/operator_interface.h"

#include <string>
#include <string_view>
#include <vector>

namespace qcx::app {

// The application object: owns the window-field model, the process-wide state and every part
// of the program, and runs them on the core's event loop thread.
class ServiceCore final : public link::LinkHost {
public:
    ServiceCore(platform::Clock& clock, ui::OperatorInterface& operatorUi,
                std::string programPath);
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

    // Operator actions (posted to the core thread by the front end).
    void button_ReadConfig_Click() { requests.gbButton_ReadConfig_Clicked = true; }
    void button_WriteConfig_Click() { requests.gbButton_WriteConfig_Clicked = true; }
    void button_Reset_Click() { requests.gbButton_Reset = true; }
    void button_SetDeviceAddressForServiceCom_Click() { ChangeServiceCommunication(); }

    // LinkHost
    void DebugMsg(std::string_view text) override;
    void CommError() override;
    void initialise_service() override;
    void setCycleInterval(uint32_t ms) override { timer_com.setInterval(ms); }
    void messageBox(std::string_view caption, std::string_view text,
                    ui::MessageIcon icon) override {
        operatorUi.messageBox(caption, text, icon);
    }

    // The program's file name after the last path separator.
    std::string programFileName() const;

    platform::Clock& clock;
    ui::OperatorInterface& operatorUi;
    std::string programPath;
    ui::FieldModel fields;
    platform::NumberFormat numberFormat;
    platform::PseudoRandom random;
    link::ConnectionState conn;
    link::ReceiveState rx;
    RequestFlags requests;
    StartOptions options;
    std::string ServiceSWName;
    uint32_t gucTimerRes = 7777;
    bool gbAutoRestartTimer = true;

    EventLoop loop;
    CoreTimer timer_com{"timer_com", 100};
    CoreTimer timer_SaveMoniData{"timer_SaveMoniData", 500};
    CoreTimer timer_ChartRun{"timer_ChartRun", 500};

    link::EthLink eth;
    link::UsbLink usb;
    link::Transactions tx;
    params::ServiceCommands commands;
    params::LimitStore limitStore{*this};
    params::BindingPass binding;
    files::IniConfig iniConfig{*this}; // INI import and export; holds ini_path
    params::DeviceStatus deviceStatus;
    tools::ControlTools controlTools;
    remote::RemoteServer remoteServer;
    firmware::Bootloader bootloader;
};

} // namespace qcx::app
