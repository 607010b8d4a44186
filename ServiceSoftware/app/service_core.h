#pragma once

#include "app/chart_feed.h"
#include "app/configuration_backup.h"
#include "app/connection_supervisor.h"
#include "app/core_buttons.h"
#include "app/core_fields.h"
#include "app/event_loop.h"
#include "app/front_end_to_core.h"
#include "app/login.h"
#include "app/operator_settings.h"
#include "app/pending_work.h"
#include "app/service_cycle.h"
#include "files/ini_config.h"
#include "files/monitor_logger.h"
#include "files/settings_dump.h"
#include "files/single_setting_download.h"
#include "files/trace_recorder.h"
#include "firmware/bootloader.h"
#include "firmware/firmware_file_choice.h"
#include "link/connection_state.h"
#include "link/eth/eth_link.h"
#include "link/link_context.h"
#include "link/link_host.h"
#include "link/link_options.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "link/usb/usb_driver_choice.h"
#include "link/usb/usb_link.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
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

namespace qcx::test {
struct CoreInternals;
} // namespace qcx::test

namespace qcx::app {

// What the program is started with that its parts take when they are built.
struct CoreSettings {
    // Finds the addresses of the Ethernet link's host names.
    platform::NameLookup nameLookup = platform::systemNameLookup();
    // The driver the USB link reaches the bridge through.
    link::UsbDriverSettings usbDriver;
    // The address the remote interface listens on once it is switched on.
    std::string remoteBind = "127.0.0.1";
    // With a sink, the trend chart's samples go there on every tick of the chart timer.
    model::TrendSink* chart = nullptr;
    // The pass word of the login.
    std::string loginPassWord = std::string(OperatorSettings::kDefaultPassWord);
    // The trace file, if any, and the recent past kept in memory.
    files::TraceSettings trace;
};

// The application object: owns the window-field model, the process-wide state and every part
// of the program, and wires each part to the narrow context it uses; every connection between
// two parts is made here, in the constructor. The parts run on the core's event loop thread
// and stay private: a front end reaches the core through the few accessors below.
class ServiceCore final {
public:
    // Resolves every field name the parts use; an unknown name throws std::out_of_range naming
    // it, so that a misspelt name stops the start-up. A trace file that cannot be written
    // throws std::runtime_error saying why.
    ServiceCore(platform::Clock& clock, model::CoreToFrontEnd& toFrontEnd, std::string programPath,
                CoreSettings settings = {});
    ServiceCore(const ServiceCore&) = delete;
    ServiceCore& operator=(const ServiceCore&) = delete;

    // Start-up sequence after the window exists; `args` is the full argument list, program first.
    void Form1_Load(const std::vector<std::string>& args);
    void Form1_FormClosing();
    // Any thread: every later device exchange fails at once without being sent, so that the
    // work in flight ends after at most the exchange under way; a write of the configuration
    // under way finishes first, and then this is true.
    bool requestStop() { return tx.requestStop(); }
    // Any thread: as requestStop, and a write under way is cut as well.
    void requestStopNow() { tx.requestStopNow(); }
    // Core thread: writes the support bundle (versions, options, configuration, settings dump,
    // monitor log, status history, recent frames) as one .tar.gz; the reason when it could not.
    std::optional<std::string> saveSupportBundle(const std::string& path);
    // Writes every monitor sample to the file at `path` as well, from now on.
    void startLiveLog(const std::string& path) { monitorLogger.startLiveLog(path); }

    // What a front end works with: the field model, the operator actions, and the event loop
    // the core runs on.
    model::FieldModel& fields() { return fields_; }
    port::OperatorActions& actions() { return actions_; }
    EventLoop& loop() { return loop_; }

private:
    // Tests of the whole program look at the parts where neither a front end nor the device
    // can show what they check (see test::CoreInternals).
    friend struct test::CoreInternals;

    // A control-channel query of the single-setting download: the answer, or nothing when the
    // exchange failed.
    std::optional<std::string> controlQuery(std::string_view payload);

    // The program's file name after the last path separator.
    std::string programFileName() const;
    // The folder the program was started from: that of its file.
    std::string programFolder() const;

    platform::Clock& clock;
    model::CoreToFrontEnd& toFrontEnd;
    std::string programPath;
    std::vector<std::string> commandLine_; // as the program was started
    model::FieldModel fields_;
    const CoreFields ids{fields_};
    platform::NumberFormat numberFormat;
    platform::PseudoRandom random;
    link::ConnectionState conn;
    link::ReceiveState rx;
    params::ServiceRequests requests;
    link::LinkOptions linkOptions;
    remote::RemoteServer::Options remoteOptions;
    uint32_t gucTimerRes = 7777;

    EventLoop loop_;
    CoreTimer timer_com{"timer_com", 100};
    CoreTimer timer_SaveMoniData{"timer_SaveMoniData", 500};
    CoreTimer timer_ChartRun{"timer_ChartRun", 500};

    // Binds the pending requests to their unit; the supervisor tells it of every connection.
    PendingWorkGuard pendingWork;
    // Sees every frame of both links; the links and their host report to it.
    files::TraceRecorder trace;
    // The links' host; the parts that report to it come after it.
    ConnectionSupervisor supervisor;
    link::UsbDiagnostics usbDiagnostics{supervisor};
    link::UsbDriver usbDriver;
    // What both links work with.
    link::LinkContext linkContext;
    link::EthLink eth;
    link::UsbLink usb;
    link::Transactions tx;
    params::ServiceCommands commands;
    params::LimitStore limitStore;
    // The binding pass puts the dump's and the log's values into these two, and hands the
    // configuration file the rows of its passes.
    files::SettingsDump settingsDump;
    files::MonitorLogger monitorLogger;
    params::BindingPass binding;
    files::IniConfig iniConfig;
    files::SingleSettingDownload singleSettingDownload;
    ConfigurationBackup backup;
    params::DeviceStatus deviceStatus;
    tools::ControlTools controlTools;
    firmware::Bootloader bootloader;
    firmware::FirmwareFileChoice firmwareFile;
    remote::RemoteContext remoteContext;
    remote::RemoteServer remoteServer;
    ReadingWatch readings{fields_, conn, clock};
    FieldHints hints{fields_, limitStore, numberFormat};
    ServiceCycle cycle;
    std::optional<ChartFeed> chartFeed;
    Login login_;
    // The window's buttons, which the remote interface's requests go through as well.
    CoreButtons buttons_;
    FrontEndToCore actions_{fields_, buttons_, binding, iniConfig};
};

} // namespace qcx::app
