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
        : fields(core.fields_), ids(core.ids), numberFormat(core.numberFormat), conn(core.conn),
          rx(core.rx), requests(core.requests), loop(core.loop_), timer_com(core.timer_com),
          supervisor(core.supervisor), eth(core.eth), usb(core.usb), tx(core.tx),
          commands(core.commands), limitStore(core.limitStore), settingsDump(core.settingsDump),
          monitorLogger(core.monitorLogger), binding(core.binding), iniConfig(core.iniConfig),
          backup(core.backup), controlTools(core.controlTools), bootloader(core.bootloader),
          firmwareFile(core.firmwareFile), remoteContext(core.remoteContext),
          remoteServer(core.remoteServer), cycle(core.cycle), login(core.login_),
          actions(core.actions_), core_(core) {}

    // The start-up and closing steps, called without a thread of their own, so that a test
    // runs them between two of its own steps on the thread it checks from.
    void Form1_Load(const std::vector<std::string>& args) { core_.Form1_Load(args); }
    void Form1_FormClosing() { core_.Form1_FormClosing(); }
    // The buttons pressed without the operator action layer's checks, for tests of what the
    // core does with a request that a front end could not raise at that moment.
    void button_ReadConfig_Click() { core_.buttons_.requestReadConfig(); }
    void button_WriteConfig_Click() { core_.buttons_.requestWriteConfig(); }
    void button_SetDeviceAddressForServiceCom_Click() {
        core_.supervisor.ChangeServiceCommunication();
    }

    // The core behind a program's port.
    static app::ServiceCore& coreOf(app::Application& app) { return app.core_; }

    // The field model without the port's thread hand-over: tests that run on the core thread
    // (in runWithCore) read and set fields where the port would deadlock.
    model::FieldModel& fields;
    // The core's resolved field ids, so that tests name a field as the core does.
    const app::CoreFields& ids;
    // The decimal mark in use: the locale tests switch it without restarting the program.
    platform::NumberFormat& numberFormat;
    // The connection's inner state (connected, identified, the device's version and address),
    // which no field shows whole.
    link::ConnectionState& conn;
    // The receive state's frame length, which the benchmarks size their answers by.
    link::ReceiveState& rx;
    // The request flags between a press and the cycle that takes them: whether a request is
    // still pending shows nowhere else.
    params::ServiceRequests& requests;
    // The core's event loop, for benchmarks and tests that run the core on a thread of their own.
    app::EventLoop& loop;
    // The communication timer, stopped and fired by tests that step the cycle by hand.
    app::CoreTimer& timer_com;
    // The connection supervision, for the status history and the connection settings it keeps.
    app::ConnectionSupervisor& supervisor;
    // The two links, for the line speed, the driver choice and the socket state they hold.
    link::EthLink& eth;
    link::UsbLink& usb;
    // The transactions: sequence numbers, stop requests, and exchanges sent directly.
    link::Transactions& tx;
    // Service commands called directly, for exchanges that no button starts alone.
    params::ServiceCommands& commands;
    // The limits the device reported, preset by benchmarks and checked after a read.
    params::LimitStore& limitStore;
    // The dump and the monitor log, whose files are written through dialogs a test answers.
    files::SettingsDump& settingsDump;
    files::MonitorLogger& monitorLogger;
    // The binding pass and the configuration file, for the rows a pass took and the values
    // it held back.
    params::BindingPass& binding;
    files::IniConfig& iniConfig;
    // The configuration backup, whose file name and folder tests redirect to a temporary one.
    app::ConfigurationBackup& backup;
    // The control-channel tools, the bootloader and the firmware file choice, which the
    // firmware and tool tests start and interrupt at chosen steps.
    tools::ControlTools& controlTools;
    firmware::Bootloader& bootloader;
    firmware::FirmwareFileChoice& firmwareFile;
    // The remote interface's handlers and server, called with a request directly so that a
    // test checks one handler without a socket.
    remote::RemoteContext& remoteContext;
    remote::RemoteServer& remoteServer;
    // The service cycle, stepped by tests that check what one cycle does.
    app::ServiceCycle& cycle;
    // The login, whose pass word a test sets as the program's settings would.
    app::Login& login;
    // The operator action layer itself, for its own state (the work a button started).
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
