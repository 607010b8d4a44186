#include "app/front_end_to_core.h"

#include "app/service_core.h"

#include <algorithm>

namespace qcx::app {

namespace {

using model::FieldKind;

struct ButtonAction {
    std::string_view button;
    void (*press)(ServiceCore&);
    // The request flag the press raises for the service cycle; none when the press does the
    // work itself.
    bool& (*request)(ServiceCore&) = nullptr;
    bool spansCycles = false;         // the work goes on over many cycles and ends itself
    bool dropsLink = false;           // the work ends the connection on purpose (a device reset)
    CycleWork work = CycleWork::None; // what the cycle does for the request
    // How often anybody raised the request so far; none for a request only a front end raises.
    uint64_t (*raises)(ServiceCore&) = nullptr;
    // The kind under which pending work may be dropped for another unit; none for the rest.
    std::optional<PendingKind> pending = std::nullopt;
};

} // namespace

FrontEndToCore::FrontEndToCore(ServiceCore& core)
    : core_(core), fields_(core.fields_), ini_(core.iniConfig) {
    // The buttons of the window and what each does (here, where the core's parts are in reach). A
    // button sets a request flag for the service cycle or runs a file action at once, never a
    // device exchange of its own.
    static constexpr ButtonAction kButtons[] = {
        {"button_ReadConfig", [](ServiceCore& c) { c.button_ReadConfig_Click(); },
         [](ServiceCore& c) -> bool& { return c.requests.gbButton_ReadConfig_Clicked; }, false,
         false, CycleWork::ReadConfig, [](ServiceCore& c) { return c.requests.readConfigRaises; },
         PendingKind::ReadConfig},
        {"button_WriteConfig", [](ServiceCore& c) { c.button_WriteConfig_Click(); },
         [](ServiceCore& c) -> bool& { return c.requests.gbButton_WriteConfig_Clicked; }, false,
         false, CycleWork::WriteConfig, [](ServiceCore& c) { return c.requests.writeConfigRaises; },
         PendingKind::WriteConfig},
        {"button_Reset", [](ServiceCore& c) { c.button_Reset_Click(); },
         [](ServiceCore& c) -> bool& { return c.requests.gbButton_Reset; }, false, true,
         CycleWork::Reset, [](ServiceCore& c) { return c.requests.resetRaises; },
         PendingKind::Reset},
        {"button_ImportConfig", [](ServiceCore& c) { c.iniConfig.ImportIniConfig(); }},
        {"button_ExportConfig", [](ServiceCore& c) { c.iniConfig.ExportIniConfig(); }},
        {"button_CompareConfig", [](ServiceCore& c) { c.iniConfig.CompareIniConfig(); }},
        {"button_SetDeviceAddressForServiceCom",
         [](ServiceCore& c) { c.button_SetDeviceAddressForServiceCom_Click(); }},
        {"button_SetAddress_Set", [](ServiceCore& c) { c.commands.button_SetAddress_Set_Click(); }},
        {"button_ParRead", [](ServiceCore& c) { c.controlTools.button_ParRead_Click(); },
         [](ServiceCore& c) -> bool& { return c.controlTools.gbButton_ReadParameter; }, false,
         false, CycleWork::ControlTools},
        {"button_SetAsFloat32Param",
         [](ServiceCore& c) { c.controlTools.button_SetAsFloat32Param_Click(); },
         [](ServiceCore& c) -> bool& { return c.controlTools.gbButton_SetAsFloatParameter; }, false,
         false, CycleWork::ControlTools},
        {"button_SetAsint32Param",
         [](ServiceCore& c) { c.controlTools.button_SetAsint32Param_Click(); },
         [](ServiceCore& c) -> bool& { return c.controlTools.gbButton_SetAsintParameter; }, false,
         false, CycleWork::ControlTools},
        {"button_ResetDevice", [](ServiceCore& c) { c.controlTools.button_ResetDevice_Click(); },
         [](ServiceCore& c) -> bool& { return c.controlTools.gbButton_SendReset; }, false, true,
         CycleWork::ControlTools},
        {"button_ZrParCom_ReadLimit",
         [](ServiceCore& c) { c.controlTools.button_ZrParCom_ReadLimit_Click(); },
         [](ServiceCore& c) -> bool& { return c.controlTools.gbButton_ReadLimit; }, false, false,
         CycleWork::ControlTools},
        {"button_login", [](ServiceCore& c) { c.login_.button_login_Click(); }},
        {"button_create_zrparFile", [](ServiceCore& c) { c.settingsDump.CreateFile_zrpar(); }},
        {"button_Send_zrpar_String",
         [](ServiceCore& c) { c.controlTools.bgButton_zrpar_File_String = true; },
         [](ServiceCore& c) -> bool& { return c.controlTools.bgButton_zrpar_File_String; }, false,
         false, CycleWork::ControlTools},
        {"button_SetMonitorlogIntervall",
         [](ServiceCore& c) { c.monitorLogger.CSV_ChangeLogInterval(); }},
        {"button_ExportLoggedDataToCSV", [](ServiceCore& c) { c.monitorLogger.ExportCSV(); }},
        {"button_ClearMonitorData", [](ServiceCore& c) { c.monitorLogger.CSV_ClearData(); }},
        {"button_LoadHex", [](ServiceCore& c) { c.firmwareFile.LoadHexFile(); }},
        {"button_UpdateDevice", [](ServiceCore& c) { c.bootloader.button_UpdateDevice_Click(); },
         [](ServiceCore& c) -> bool& { return c.bootloader.gbButton_Bootloader; }, true, true,
         CycleWork::FirmwareUpdate, [](ServiceCore& c) { return c.bootloader.updateRequests; },
         PendingKind::FirmwareUpdate},
    };
    for (const ButtonAction& action : kButtons) {
        PressHandler& handler = pressHandlers_[core.fields_.id(action.button)];
        handler.press = [&core, press = action.press] { press(core); };
        if (action.request != nullptr) {
            handler.request = [&core, request = action.request]() -> bool& {
                return request(core);
            };
        }
        handler.spansCycles = action.spansCycles;
        handler.dropsLink = action.dropsLink;
        handler.work = action.work;
        if (action.raises != nullptr) {
            handler.raises = [&core, raises = action.raises] { return raises(core); };
        }
        if (action.pending) {
            handler.drops = [&core, kind = *action.pending] {
                return core.pendingWork.drops(kind);
            };
            handler.dropLine = [&core, kind = *action.pending]() -> const std::string& {
                return core.pendingWork.lastDrop(kind);
            };
        }
    }
    for (model::FieldId button : core.deviceStatus.copyButtons()) {
        pressHandlers_[button].press = [&core, button] {
            core.deviceStatus.button_COPY_DISP_Click(button);
        };
    }
}

files::IniComparison FrontEndToCore::compareWithFile(std::string_view path) {
    return ini_.compareConfigFile(path);
}

bool FrontEndToCore::reachable(model::FieldId field) const {
    const model::FieldModel& fields = fields_;
    const model::Field* f = &fields.get(field);
    while (true) {
        if (!f->visible) {
            return false;
        }
        if (f->parent.empty()) {
            return true;
        }
        const model::Field& holder = fields.get(f->parent);
        if (f->kind == FieldKind::TabPage && holder.kind == FieldKind::TabControl &&
            std::find(holder.items.begin(), holder.items.end(), f->name) == holder.items.end()) {
            return false;
        }
        f = &holder;
    }
}

FrontEndToCore::Result FrontEndToCore::usable(model::FieldId field) const {
    if (!reachable(field)) {
        return Result::Unreachable;
    }
    // A disabled group disables everything it holds, as a window does.
    const model::FieldModel& fields = fields_;
    for (const model::Field* f = &fields.get(field);; f = &fields.get(f->parent)) {
        if (!f->enabled) {
            return Result::Disabled;
        }
        if (f->parent.empty()) {
            return Result::Done;
        }
    }
}

FrontEndToCore::Result FrontEndToCore::typable(model::FieldId entry) const {
    const model::Field& f = fields_.get(entry);
    if (f.kind != FieldKind::TextBox || (f.flags & model::flags::ReadOnly) != 0) {
        return Result::WrongKind;
    }
    return usable(entry);
}

FrontEndToCore::Result FrontEndToCore::type(model::FieldId entry, std::string_view text) {
    if (const Result r = typable(entry); r != Result::Done) {
        return r;
    }
    fields_.setText(entry, text);
    return Result::Done;
}

FrontEndToCore::Result FrontEndToCore::enter(model::FieldId entry, std::string_view text,
                                             std::string& why) {
    if (const Result r = typable(entry); r != Result::Done) {
        return r;
    }
    why = core_.binding.enterValue(entry, text);
    return why.empty() ? Result::Done : Result::Refused;
}

FrontEndToCore::Result FrontEndToCore::choose(model::FieldId field, int index) {
    const model::Field& f = fields_.get(field);
    if (f.kind != FieldKind::ComboBox && f.kind != FieldKind::ListBox &&
        f.kind != FieldKind::TabControl) {
        return Result::WrongKind;
    }
    if (const Result r = usable(field); r != Result::Done) {
        return r;
    }
    if (index < 0 || static_cast<size_t>(index) >= f.items.size()) {
        return Result::NoSuchItem;
    }
    fields_.setSelectedIndex(field, index);
    return Result::Done;
}

FrontEndToCore::Result FrontEndToCore::check(model::FieldId box, bool on) {
    if (fields_.get(box).kind != FieldKind::CheckBox) {
        return Result::WrongKind;
    }
    if (const Result r = usable(box); r != Result::Done) {
        return r;
    }
    fields_.setChecked(box, on);
    return Result::Done;
}

FrontEndToCore::Result FrontEndToCore::press(model::FieldId button) {
    const FieldKind kind = fields_.get(button).kind;
    if (kind != FieldKind::Button && kind != FieldKind::LinkLabel) {
        return Result::WrongKind;
    }
    if (const Result r = usable(button); r != Result::Done) {
        return r;
    }
    auto handler = pressHandlers_.find(button);
    if (handler == pressHandlers_.end()) {
        return Result::NoHandler;
    }
    PressHandler& h = handler->second;
    h.pressedAtCycle = core_.cycle.cyclesRun;
    h.linkedAtPress = core_.conn.gbServiceComOK;
    h.raisedBeforePress = h.request && h.request();
    h.dropsAtPress = h.drops ? h.drops() : 0;
    h.press();
    h.raisesAfterPress = h.raises ? h.raises() : 0;
    return Result::Done;
}

FrontEndToCore::Work FrontEndToCore::work(model::FieldId button) {
    const auto handler = pressHandlers_.find(button);
    if (handler == pressHandlers_.end() || !handler->second.request) {
        return Work::Done;
    }
    const PressHandler& h = handler->second;
    bool& requested = h.request();
    if (!requested) {
        if (h.drops && h.drops() != h.dropsAtPress) {
            return Work::Dropped;
        }
        // A failed exchange closes the link without a message box of its own.
        const bool lost = h.linkedAtPress && !h.dropsLink && !core_.conn.gbServiceComOK;
        return lost ? Work::LinkLost : Work::Done;
    }
    if (core_.cycle.cyclesRun == h.pressedAtCycle) {
        return Work::Pending;
    }
    // Work over many cycles goes on while a link can serve it; with none it would start unasked
    // whenever a device appears, so it is taken back like any other.
    const bool servable =
        core_.conn.gbServiceComOK || core_.conn.gbBootloaderComOK ||
        core_.bootloader.BootloaderSeSoTcpStatus == firmware::BootloaderSeSoTcpStatuses::Running;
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

bool FrontEndToCore::busyWith(model::FieldId button) const {
    const auto handler = pressHandlers_.find(button);
    return handler != pressHandlers_.end() && handler->second.work != CycleWork::None &&
           core_.cycle.working() == handler->second.work;
}

std::string FrontEndToCore::dropReason(model::FieldId button) const {
    const auto handler = pressHandlers_.find(button);
    if (handler == pressHandlers_.end() || !handler->second.dropLine) {
        return {};
    }
    return handler->second.dropLine();
}

std::string_view FrontEndToCore::describe(Result result) {
    switch (result) {
    case Result::Done:
        return "done";
    case Result::WrongKind:
        return "the field does not take this action";
    case Result::Unreachable:
        return "the field is not shown";
    case Result::Disabled:
        return "the field is disabled";
    case Result::NoSuchItem:
        return "no such item";
    case Result::NoHandler:
        return "the button has no action";
    case Result::Refused:
        return "refused";
    }
    return "unknown result";
}

} // namespace qcx::app
