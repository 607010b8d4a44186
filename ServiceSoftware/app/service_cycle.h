#pragma once

#include "app/core_fields.h"
#include "app/event_loop.h"
#include "app/field_hints.h"
#include "app/pending_work.h"
#include "app/reading_watch.h"
#include "firmware/bootloader.h"
#include "link/connection_state.h"
#include "link/eth/eth_link.h"
#include "link/link_host.h"
#include "link/transactions.h"
#include "link/usb/usb_link.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "params/binding_pass.h"
#include "params/device_status.h"
#include "params/service_commands.h"
#include "params/service_requests.h"
#include "remote/remote_server.h"
#include "tools/control_tools.h"

namespace qcx::app {

// What one service cycle works with: every part it steps, in the order the cycle steps them.
struct CycleContext {
    model::FieldModel& fields;
    const CoreFields& ids;
    link::ConnectionState& conn;
    params::ServiceRequests& requests;
    model::CoreToFrontEnd& toFrontEnd;
    const link::LinkHost& switches;
    CoreTimer& timer_com;
    link::EthLink& eth;
    link::UsbLink& usb;
    link::Transactions& tx;
    params::BindingPass& binding;
    params::ServiceCommands& commands;
    firmware::Bootloader& bootloader;
    tools::ControlTools& controlTools;
    params::DeviceStatus& deviceStatus;
    remote::RemoteServer& remoteServer;
    ReadingWatch& readings;
    FieldHints& hints;
    PendingWorkGuard& pendingWork;
};

// The request whose work the cycle is doing at the moment: what that work raises (a message
// box) belongs to whoever asked for it.
enum class CycleWork { None, ReadConfig, WriteConfig, Reset, FirmwareUpdate, ControlTools };

// The service cycle that runs on every tick of timer_com: the link's step, the operator's and
// the remote interface's requests, the monitor values, the bootloader and the device status.
class ServiceCycle {
public:
    explicit ServiceCycle(CycleContext context) : parts_(context) {}

    void CommunicationManagement();
    void ServiceEvents();
    void ServiceSpecialFunctions();
    void GetFlashStatus();

    // The state the cycle timer is put in at the end of every cycle: nothing changes it, so
    // the timer always runs again.
    static constexpr bool gbAutoRestartTimer = true;
    // Cycles run to their end; work asked of the next cycle is done once this has grown.
    uint64_t cyclesRun = 0;
    CycleWork working() const { return working_; }

private:
    // Marks the work under way for as long as it runs.
    class Working {
    public:
        Working(CycleWork& slot, CycleWork work) : slot_(slot), before_(slot) { slot = work; }
        ~Working() { slot_ = before_; }
        Working(const Working&) = delete;
        Working& operator=(const Working&) = delete;

    private:
        CycleWork& slot_;
        CycleWork before_;
    };

    CycleWork working_ = CycleWork::None;
    // The program is closing: no exchange starts that would fail for that alone, so that a
    // write let finish keeps its outcome and its link.
    bool closing() const { return parts_.tx.stopRequested(); }

    CycleContext parts_;
};

} // namespace qcx::app
