#include "app/core_buttons.h"

namespace qcx::app {

namespace {

// One row of the button table.
struct ButtonAction {
    std::string_view button;
    void (*press)(CoreButtons&, const ButtonParts&);
    // The request flag the press raises for the service cycle; none when the press does the
    // work itself.
    bool& (*request)(const ButtonParts&) = nullptr;
    bool spansCycles = false;         // the work goes on over many cycles and ends itself
    bool dropsLink = false;           // the work ends the connection on purpose (a device reset)
    CycleWork work = CycleWork::None; // what the cycle does for the request
    // How often anybody raised the request so far; none for a request only a front end raises.
    uint64_t (*raises)(const ButtonParts&) = nullptr;
    // The kind under which pending work may be dropped for another unit; none for the rest.
    std::optional<PendingKind> pending = std::nullopt;
};

using P = const ButtonParts&;

// The buttons of the window and what each does.
constexpr ButtonAction kButtons[] = {
    {"button_ReadConfig", [](CoreButtons& b, P) { b.requestReadConfig(); },
     [](P p) -> bool& { return p.requests.gbButton_ReadConfig_Clicked; }, false, false,
     CycleWork::ReadConfig, [](P p) { return p.requests.readConfigRaises; },
     PendingKind::ReadConfig},
    {"button_WriteConfig", [](CoreButtons& b, P) { b.requestWriteConfig(); },
     [](P p) -> bool& { return p.requests.gbButton_WriteConfig_Clicked; }, false, false,
     CycleWork::WriteConfig, [](P p) { return p.requests.writeConfigRaises; },
     PendingKind::WriteConfig},
    {"button_Reset", [](CoreButtons& b, P) { b.requestReset(); },
     [](P p) -> bool& { return p.requests.gbButton_Reset; }, false, true, CycleWork::Reset,
     [](P p) { return p.requests.resetRaises; }, PendingKind::Reset},
    {"button_ImportConfig", [](CoreButtons&, P p) { p.iniConfig.ImportIniConfig(); }},
    {"button_ExportConfig", [](CoreButtons&, P p) { p.iniConfig.ExportIniConfig(); }},
    {"button_CompareConfig", [](CoreButtons&, P p) { p.iniConfig.CompareIniConfig(); }},
    {"button_SetDeviceAddressForServiceCom",
     [](CoreButtons&, P p) { p.supervisor.ChangeServiceCommunication(); }},
    {"button_SetAddress_Set", [](CoreButtons&, P p) { p.commands.button_SetAddress_Set_Click(); }},
    {"button_ParRead", [](CoreButtons&, P p) { p.controlTools.button_ParRead_Click(); },
     [](P p) -> bool& { return p.controlTools.gbButton_ReadParameter; }, false, false,
     CycleWork::ControlTools},
    {"button_SetAsFloat32Param",
     [](CoreButtons&, P p) { p.controlTools.button_SetAsFloat32Param_Click(); },
     [](P p) -> bool& { return p.controlTools.gbButton_SetAsFloatParameter; }, false, false,
     CycleWork::ControlTools},
    {"button_SetAsint32Param",
     [](CoreButtons&, P p) { p.controlTools.button_SetAsint32Param_Click(); },
     [](P p) -> bool& { return p.controlTools.gbButton_SetAsintParameter; }, false, false,
     CycleWork::ControlTools},
    {"button_ResetDevice", [](CoreButtons&, P p) { p.controlTools.button_ResetDevice_Click(); },
     [](P p) -> bool& { return p.controlTools.gbButton_SendReset; }, false, true,
     CycleWork::ControlTools},
    {"button_ZrParCom_ReadLimit",
     [](CoreButtons&, P p) { p.controlTools.button_ZrParCom_ReadLimit_Click(); },
     [](P p) -> bool& { return p.controlTools.gbButton_ReadLimit; }, false, false,
     CycleWork::ControlTools},
    {"button_login", [](CoreButtons&, P p) { p.login.button_login_Click(); }},
    {"button_create_zrparFile", [](CoreButtons&, P p) { p.settingsDump.CreateFile_zrpar(); }},
    {"button_Send_zrpar_String",
     [](CoreButtons&, P p) { p.controlTools.bgButton_zrpar_File_String = true; },
     [](P p) -> bool& { return p.controlTools.bgButton_zrpar_File_String; }, false, false,
     CycleWork::ControlTools},
    {"button_SetMonitorlogIntervall",
     [](CoreButtons&, P p) { p.monitorLogger.CSV_ChangeLogInterval(); }},
    {"button_ExportLoggedDataToCSV", [](CoreButtons&, P p) { p.monitorLogger.ExportCSV(); }},
    {"button_ClearMonitorData", [](CoreButtons&, P p) { p.monitorLogger.CSV_ClearData(); }},
    {"button_LoadHex", [](CoreButtons&, P p) { p.firmwareFile.LoadHexFile(); }},
    {"button_UpdateDevice", [](CoreButtons& b, P) { b.requestFirmwareUpdate(); },
     [](P p) -> bool& { return p.bootloader.gbButton_Bootloader; }, true, true,
     CycleWork::FirmwareUpdate, [](P p) { return p.bootloader.updateRequests; },
     PendingKind::FirmwareUpdate},
};

} // namespace

CoreButtons::CoreButtons(const ButtonParts& parts) : p_(parts) {
    for (const ButtonAction& action : kButtons) {
        Handler& handler = handlers_[p_.fields.id(action.button)];
        handler.press = [this, press = action.press] { press(*this, p_); };
        if (action.request != nullptr) {
            handler.request = [this, request = action.request]() -> bool& { return request(p_); };
        }
        handler.spansCycles = action.spansCycles;
        handler.dropsLink = action.dropsLink;
        handler.work = action.work;
        if (action.raises != nullptr) {
            handler.raises = [this, raises = action.raises] { return raises(p_); };
        }
        handler.pending = action.pending;
    }
    // The copy buttons of the device status page, one per display.
    for (model::FieldId button : p_.deviceStatus.copyButtons()) {
        handlers_[button].press = [this, button] {
            p_.deviceStatus.button_COPY_DISP_Click(button);
        };
    }
}

void CoreButtons::press(model::FieldId button) {
    Handler& h = handlers_.at(button);
    h.pressedAtCycle = p_.cycle.cyclesRun;
    h.linkedAtPress = p_.conn.gbServiceComOK;
    h.raisedBeforePress = h.request && h.request();
    h.dropsAtPress = h.pending ? p_.pendingWork.drops(*h.pending) : 0;
    h.press();
    h.raisesAfterPress = h.raises ? h.raises() : 0;
}

CoreButtons::Work CoreButtons::work(model::FieldId button) {
    const auto handler = handlers_.find(button);
    if (handler == handlers_.end() || !handler->second.request) {
        return Work::Done;
    }
    const Handler& h = handler->second;
    bool& requested = h.request();
    if (!requested) {
        if (h.pending && p_.pendingWork.drops(*h.pending) != h.dropsAtPress) {
            return Work::Dropped;
        }
        // A failed exchange closes the link without a message box of its own.
        const bool lost = h.linkedAtPress && !h.dropsLink && !p_.conn.gbServiceComOK;
        return lost ? Work::LinkLost : Work::Done;
    }
    if (p_.cycle.cyclesRun == h.pressedAtCycle) {
        return Work::Pending;
    }
    // Work over many cycles goes on while a link can serve it; with none it would start unasked
    // whenever a device appears, so it is taken back like any other.
    const bool servable =
        p_.conn.gbServiceComOK || p_.conn.gbBootloaderComOK ||
        p_.bootloader.BootloaderSeSoTcpStatus == firmware::BootloaderSeSoTcpStatuses::Running;
    if (h.spansCycles && servable) {
        return Work::Pending;
    }
    // Only a request this press raised, and nobody asked for again since, is its own to take
    // back: a remote client's request for the same work stays.
    const bool own = !h.raisedBeforePress && (!h.raises || h.raises() == h.raisesAfterPress);
    if (own) {
        requested = false;
    }
    return Work::Unserved;
}

bool CoreButtons::busyWith(model::FieldId button) const {
    const auto handler = handlers_.find(button);
    return handler != handlers_.end() && handler->second.work != CycleWork::None &&
           p_.cycle.working() == handler->second.work;
}

std::string CoreButtons::dropReason(model::FieldId button) const {
    const auto handler = handlers_.find(button);
    if (handler == handlers_.end() || !handler->second.pending) {
        return {};
    }
    return p_.pendingWork.lastDrop(*handler->second.pending);
}

bool CoreButtons::workPending() const {
    // A reset is done once the device that it restarted is connected again.
    return p_.requests.gbButton_ReadConfig_Clicked || p_.requests.gbButton_WriteConfig_Clicked ||
           p_.requests.gbButton_Reset || p_.conn.SeSoTCP_ResetIsPending ||
           p_.bootloader.gbButton_Bootloader;
}

uint64_t CoreButtons::workDrops() const {
    return p_.pendingWork.drops();
}

std::string CoreButtons::lastWorkDrop() const {
    return p_.pendingWork.lastDrop();
}

} // namespace qcx::app
