#pragma once

// The parts of a program core, for tests of the whole program that look inside it or call a
// part directly. The program itself reaches its core only through the core's accessors.

#include "app/application.h"
#include "app/service_core.h"

#include <functional>
#include <string>
#include <vector>

namespace qcx::test {

struct CoreInternals {
    explicit CoreInternals(app::ServiceCore& core)
        : clock(core.clock), fields(core.fields_), ids(core.ids), numberFormat(core.numberFormat),
          conn(core.conn), rx(core.rx), requests(core.requests), linkOptions(core.linkOptions),
          remoteOptions(core.remoteOptions), loop(core.loop_), timer_com(core.timer_com),
          supervisor(core.supervisor), eth(core.eth), usb(core.usb), tx(core.tx),
          commands(core.commands), limitStore(core.limitStore), settingsDump(core.settingsDump),
          monitorLogger(core.monitorLogger), binding(core.binding), iniConfig(core.iniConfig),
          backup(core.backup), deviceStatus(core.deviceStatus), controlTools(core.controlTools),
          bootloader(core.bootloader), firmwareFile(core.firmwareFile),
          remoteContext(core.remoteContext), remoteServer(core.remoteServer), cycle(core.cycle),
          login(core.login_), actions(core.actions_), core_(core) {}

    // The core's own steps and buttons.
    void Form1_Load(const std::vector<std::string>& args) { core_.Form1_Load(args); }
    void Form1_FormClosing() { core_.Form1_FormClosing(); }
    void button_ReadConfig_Click() { core_.buttons_.requestReadConfig(); }
    void button_WriteConfig_Click() { core_.buttons_.requestWriteConfig(); }
    void button_SetDeviceAddressForServiceCom_Click() {
        core_.supervisor.ChangeServiceCommunication();
    }

    // The core behind a program's port.
    static app::ServiceCore& coreOf(app::Application& app) { return app.core_; }

    platform::Clock& clock;
    model::FieldModel& fields;
    const app::CoreFields& ids;
    platform::NumberFormat& numberFormat;
    link::ConnectionState& conn;
    link::ReceiveState& rx;
    params::ServiceRequests& requests;
    link::LinkOptions& linkOptions;
    remote::RemoteServer::Options& remoteOptions;
    app::EventLoop& loop;
    app::CoreTimer& timer_com;
    app::ConnectionSupervisor& supervisor;
    link::EthLink& eth;
    link::UsbLink& usb;
    link::Transactions& tx;
    params::ServiceCommands& commands;
    params::LimitStore& limitStore;
    files::SettingsDump& settingsDump;
    files::MonitorLogger& monitorLogger;
    params::BindingPass& binding;
    files::IniConfig& iniConfig;
    app::ConfigurationBackup& backup;
    params::DeviceStatus& deviceStatus;
    tools::ControlTools& controlTools;
    firmware::Bootloader& bootloader;
    firmware::FirmwareFileChoice& firmwareFile;
    remote::RemoteContext& remoteContext;
    remote::RemoteServer& remoteServer;
    app::ServiceCycle& cycle;
    app::Login& login;
    app::FrontEndToCore& actions;

private:
    app::ServiceCore& core_;
};

// Runs `task` with the parts of `app`'s core on the core thread and waits for it.
inline void runWithCore(app::Application& app, const std::function<void(CoreInternals&)>& task) {
    app.runOnCore([&] {
        CoreInternals parts(CoreInternals::coreOf(app));
        task(parts);
    });
}

} // namespace qcx::test
