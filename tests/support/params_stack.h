#pragma once

// The parts the parameter layer works with, over one window-field model and without a device:
// a link host that records, links that send nowhere, and the parameter parts themselves.

#include "link/connection_state.h"
#include "link/link_channel.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "params/binding_pass.h"
#include "params/device_status.h"
#include "params/limit_store.h"
#include "params/service_commands.h"
#include "platform/number_format.h"
#include "support/recording_link_host.h"

namespace qcx::test {

// Where the binding pass's file modes put or take their rows; none: those passes do no row work.
struct BindingSinks {
    params::MonitorLogSink* monitorLog = nullptr;
    params::SettingsDumpSink* settingsDump = nullptr;
    params::IniRowHandler* iniRows = nullptr;
};

// A link that is never connected: sends nowhere, never receives, never waits.
class DisconnectedChannel final : public link::LinkChannel {
public:
    uint16_t SendFrame(int8_t, uint8_t, uint32_t, const uint8_t*, uint16_t) override { return 0; }
    void ReceiveFrame() override {}
    void waitForInput(int64_t) override {}
};

struct ParamsStack {
    explicit ParamsStack(model::CoreToFrontEnd& toFrontEnd, BindingSinks sinks = {})
        : limitStore(toFrontEnd), commands(tx, rx, host, fields, toFrontEnd),
          binding({fields, limitStore, commands, tx, rx, host, conn, numberFormat, sinks.monitorLog,
                   sinks.settingsDump, sinks.iniRows}),
          deviceStatus(fields, commands, conn) {}

    model::FieldModel fields;
    platform::NumberFormat numberFormat = platform::NumberFormat::fromLocale();
    link::ConnectionState conn;
    link::ReceiveState rx;
    RecordingLinkHost host;
    DisconnectedChannel usb;
    DisconnectedChannel eth;
    link::Transactions tx{conn, rx, usb, eth, host, [](int64_t) {}};
    params::LimitStore limitStore;
    params::ServiceCommands commands;
    params::BindingPass binding;
    params::DeviceStatus deviceStatus;
};

} // namespace qcx::test
