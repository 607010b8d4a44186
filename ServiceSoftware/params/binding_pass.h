#pragma once

#include "params/binding_table.h"
#include "params/bulk_read.h"
#include "params/row_receivers.h"
#include "ui/fields/field.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qcx::app {
class ServiceCore;
}

namespace qcx::params {

// The pass over the binding table, one job per mode (0 read all, 1 write entries, 2 and 3 no
// row work, 4 refresh monitor values, 5 import, 6 export, 7 log, 8 validate, 9 limits, 10 dump).
class BindingPass {
public:
    // Resolves every field of the binding table; an unknown name throws std::out_of_range.
    explicit BindingPass(app::ServiceCore& core);

    void PAR_Config(int32_t iMode);

    // The row operations; true asks the pass to stop.
    bool PAR_TextB(int32_t iMode, uint32_t Inst, uint32_t ParID, ui::FieldId labelValue,
                   std::optional<ui::FieldId> textBoxVal, double Factor, int32_t NbDeci);
    bool PAR_Combo(int32_t iMode, uint32_t Inst, uint32_t ParID, ui::FieldId labelValue,
                   ui::FieldId comboBoxValue, int32_t offset);
    bool PAR_String(int32_t iMode, uint32_t Inst, uint32_t ParNR, ui::FieldId labelValue,
                    ui::FieldId textBoxVal);

    // Receivers of the file modes; a mode whose receiver is not set does no row work.
    void setIniRowHandler(IniRowHandler* handler) { ini_ = handler; }
    void setMonitorLogSink(MonitorLogSink* sink) { log_ = sink; }
    void setSettingsDumpSink(SettingsDumpSink* sink) { dump_ = sink; }

    BulkRead& bulk() { return bulk_; }

private:
    struct ResolvedRow {
        const BindingRow* row;
        ui::FieldId display;
        std::optional<ui::FieldId> entry;
    };
    struct ImportGroup {
        size_t first;
        size_t end;
        ui::FieldId guardSwitch;
    };

    bool runRow(int32_t iMode, const ResolvedRow& r);
    // Mode 5: whether row `index` is left out of the import; decides each group on entry.
    bool skippedOnImport(size_t index);

    app::ServiceCore& core_;
    BulkRead bulk_;
    std::vector<ResolvedRow> rows_;
    std::vector<ImportGroup> importGroups_;
    std::vector<bool> groupSkipped_;
    ui::FieldId status_;
    ui::FieldId errorNumber_;
    ui::FieldId errorDescription_;
    IniRowHandler* ini_ = nullptr;
    MonitorLogSink* log_ = nullptr;
    SettingsDumpSink* dump_ = nullptr;
};

} // namespace qcx::params
