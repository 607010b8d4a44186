#pragma once

#include "app/core_fields.h"
#include "app/event_loop.h"
#include "app/pending_work.h"
#include "link/connection_state.h"
#include "link/eth/eth_link.h"
#include "link/frame_tap.h"
#include "link/link_host.h"
#include "link/usb/usb_link.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "params/binding_pass.h"
#include "params/service_commands.h"

#include <string>
#include <string_view>

namespace qcx::app {

// What the connection supervision works with. The links, the binding pass and the commands
// report to the supervisor, so they are built after it; it reaches them only once they are.
struct ConnectionContext {
    model::FieldModel& fields;
    const CoreFields& ids;
    link::ConnectionState& conn;
    model::CoreToFrontEnd& toFrontEnd;
    CoreTimer& timer_com;
    link::EthLink& eth;
    link::UsbLink& usb;
    params::BindingPass& binding;
    params::ServiceCommands& commands;
    PendingWorkGuard& pendingWork;
    // Sees every status text, so that a trace holds what the operator saw.
    link::FrameTap& tap;
};

// The links' host: the connection display (status text and lamp), the operator's switches and
// entries, the cycle timer's interval, the communication-error handler, the steps that follow
// a connection, and the connection settings the operator applies.
class ConnectionSupervisor final : public link::LinkHost {
public:
    // `programFileName` heads the argument line shown for the connection in use.
    ConnectionSupervisor(ConnectionContext context, std::string programFileName);

    // LinkHost
    void DebugMsg(std::string_view text) override;
    void CommError() override;
    void showStatus(std::string_view text) override;
    void showReason(std::string_view text) override;
    void showLamp(model::Color color) override;
    bool switchOn(link::LinkSwitch which) const override;
    std::string entryText(link::LinkEntry which) const override;
    void showFirmwareVersion(std::string_view version, std::string_view build) override;
    void setCycleInterval(uint32_t ms) override { parts_.timer_com.setInterval(ms); }
    void initialise_service() override;
    void SetAddressFeature() override { parts_.commands.SetAddressFeature(); }
    void internalError(std::string_view text) override;

    // Applies the connection settings: the link, the device address and the Ethernet address
    // the operator entered; the connection starts anew.
    void ChangeServiceCommunication();
    void ChangeSoftwareTitle();

    // The window's own title, before the version and the connection are added to it.
    std::string ServiceSWName;

private:
    ConnectionContext parts_;
    std::string programFileName_;
    std::string reasonShown_; // the reason the front end was last told; empty once connected
};

} // namespace qcx::app
