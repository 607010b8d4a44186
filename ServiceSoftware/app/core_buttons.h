#pragma once

#include "app/connection_supervisor.h"
#include "app/login.h"
#include "app/pending_work.h"
#include "app/service_cycle.h"
#include "files/ini_config.h"
#include "files/monitor_logger.h"
#include "files/settings_dump.h"
#include "firmware/bootloader.h"
#include "firmware/firmware_file_choice.h"
#include "link/connection_state.h"
#include "model/field_model.h"
#include "params/binding_pass.h"
#include "params/device_status.h"
#include "params/service_commands.h"
#include "params/service_requests.h"
#include "port/device_requests.h"
#include "port/operator_actions.h"
#include "tools/control_tools.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace qcx::app {

// The parts the window's buttons press.
struct ButtonParts {
    model::FieldModel& fields;
    params::ServiceRequests& requests;
    params::BindingPass& binding;
    files::IniConfig& iniConfig;
    ConnectionSupervisor& supervisor;
    params::ServiceCommands& commands;
    tools::ControlTools& controlTools;
    Login& login;
    files::SettingsDump& settingsDump;
    files::MonitorLogger& monitorLogger;
    firmware::FirmwareFileChoice& firmwareFile;
    firmware::Bootloader& bootloader;
    params::DeviceStatus& deviceStatus;
    PendingWorkGuard& pendingWork;
    const ServiceCycle& cycle;
    const link::ConnectionState& conn;
};

// The window's buttons and what each does: a button raises a request for the service cycle or
// runs a file action at once, never a device exchange of its own. The remote interface's
// requests are raised here too, the same way as the buttons that ask for the same work.
class CoreButtons final : public port::DeviceRequests {
public:
    using Work = port::OperatorActions::Work;

    // Resolves the buttons of its table; an unknown name throws std::out_of_range.
    explicit CoreButtons(const ButtonParts& parts);
    CoreButtons(const CoreButtons&) = delete;
    CoreButtons& operator=(const CoreButtons&) = delete;

    bool acts(model::FieldId button) const { return handlers_.contains(button); }
    // Presses a button that acts(); what its work asks of the cycle is followed from here on.
    void press(model::FieldId button);
    // What became of the work of the button's last press (see port::OperatorActions::work).
    Work work(model::FieldId button);
    bool busyWith(model::FieldId button) const;
    std::string dropReason(model::FieldId button) const;

    // port::DeviceRequests
    void requestReadConfig() override { p_.requests.requestReadConfig(); }
    // The write sends the entries as they stand now.
    void requestWriteConfig() override {
        p_.requests.requestWriteConfig(p_.binding.entrySnapshot());
    }
    void requestReset() override { p_.requests.requestReset(); }
    void requestFirmwareUpdate() override { p_.bootloader.requestUpdate(); }
    bool workPending() const override;
    uint64_t workDrops() const override;
    std::string lastWorkDrop() const override;

private:
    struct Handler {
        std::function<void()> press;
        // The flag the press raises for the service cycle, which lowers it when done; none
        // for a button whose work is done when the press returns.
        std::function<bool&()> request;
        bool spansCycles = false;
        bool dropsLink = false;
        CycleWork work = CycleWork::None;
        std::function<uint64_t()> raises;
        std::optional<PendingKind> pending;
        // The state at the last press.
        uint64_t pressedAtCycle = 0;
        bool linkedAtPress = false;
        bool raisedBeforePress = false;
        uint64_t raisesAfterPress = 0;
        uint64_t dropsAtPress = 0;
    };

    ButtonParts p_;
    std::unordered_map<model::FieldId, Handler> handlers_;
};

} // namespace qcx::app
