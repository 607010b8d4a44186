#pragma once

#include "link/connection_state.h"
#include "link/link_host.h"
#include "link/receive_state.h"
#include "link/transactions.h"
#include "model/field_model.h"
#include "params/binding_table.h"
#include "params/bulk_read.h"
#include "params/entry_snapshot.h"
#include "params/gpio_input_states.h"
#include "params/limit_store.h"
#include "params/pass_mode.h"
#include "params/pass_progress.h"
#include "params/row_receivers.h"
#include "params/service_commands.h"
#include "platform/number_format.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qcx::params {

// What a pass over the binding table works with.
struct BindingContext {
    model::FieldModel& fields;
    LimitStore& limitStore;
    ServiceCommands& commands;
    link::Transactions& tx; // the bulk read's queries
    const link::ReceiveState& rx;
    link::CommReporter& reporter;
    const link::ConnectionState& conn;
    const platform::NumberFormat& numberFormat;
    // Where the log, dump and configuration-file passes put or take their values; a pass
    // without one does no row work.
    MonitorLogSink* monitorLog = nullptr;
    SettingsDumpSink* settingsDump = nullptr;
    IniRowHandler* iniRows = nullptr;
    // Runs between two steps of a long pass, with the pass's mode: the operator input that may
    // run while the pass holds the device.
    std::function<void(PassMode)> betweenSteps = {};
};

// The pass over the binding table, one job per mode (see PassMode).
class BindingPass {
public:
    // Resolves every field of the binding table; an unknown name throws std::out_of_range.
    explicit BindingPass(const BindingContext& context);

    void PAR_Config(PassMode iMode);

    // Why validation refuses the text of a bound entry ("not a number", "outside the device's
    // limits", ...); empty when it takes the text, and for a field that is no bound entry.
    std::string entryProblem(model::FieldId entry) const;

    // Puts `text` into a bound entry as a finished value and validates the entries. A text the
    // device would not take is refused: the entry keeps what it held, and the result says
    // why. Empty when the text was taken.
    std::string enterValue(model::FieldId entry, std::string_view text);

    // The entries and choices of the binding table as they stand now.
    EntrySnapshot entrySnapshot() const;
    // The next write pass sends these, as they stood when the write was asked for; without
    // them it sends the entries as they stand when it begins.
    void writeEntriesFrom(std::optional<EntrySnapshot> entries) { nextWrite_ = std::move(entries); }

    // The row operations; true asks the pass to stop.
    bool PAR_TextB(PassMode iMode, uint32_t Inst, uint32_t ParID, model::FieldId labelValue,
                   std::optional<model::FieldId> textBoxVal, double Factor, int32_t NbDeci);
    bool PAR_Combo(PassMode iMode, uint32_t Inst, uint32_t ParID, model::FieldId labelValue,
                   model::FieldId comboBoxValue, int32_t offset);
    bool PAR_String(PassMode iMode, uint32_t Inst, uint32_t ParNR, model::FieldId labelValue,
                    model::FieldId textBoxVal);

    BulkRead& bulk() { return bulk_; }
    // The progress of the long passes, and the hook that runs between their steps.
    PassProgress& progress() { return progress_; }

private:
    // The steps of PAR_TextB that take more than a line.
    bool writeNumberEntry(uint32_t Inst, uint32_t ParID, model::FieldId labelValue,
                          model::FieldId textBoxVal, double Factor, int32_t NbDeci,
                          const sParLimits& limits);
    void validateNumberEntry(model::FieldId textBoxVal, double Factor, const sParLimits& limits);
    void logMonitorValue(model::FieldId labelValue);
    // The text a write sends for an entry: the snapshot's while a write pass runs.
    std::string writtenText(model::FieldId entry) const;
    int writtenChoice(model::FieldId choice) const;
    // After an entry was written: its text goes unless the operator has typed anew since.
    void replaceWrittenText(model::FieldId entry, const std::string& written,
                            std::string_view replacement);
    void dumpNumberEntry(uint32_t Inst, uint32_t ParID, model::FieldId textBoxVal, double Factor,
                         const sParLimits& limits);

    struct ResolvedRow {
        const BindingRow* row;
        model::FieldId display;
        std::optional<model::FieldId> entry;
    };
    struct ImportGroup {
        size_t first;
        size_t end;
        model::FieldId guardSwitch;
    };

    bool runRow(PassMode iMode, const ResolvedRow& r);
    // Mode 5: whether row `index` is left out of the import; decides each group on entry.
    bool skippedOnImport(size_t index);

    BindingContext parts_;
    BulkRead bulk_;
    PassProgress progress_;
    GpioInputStates gpio_;
    std::vector<ResolvedRow> rows_;
    std::vector<ImportGroup> importGroups_;
    std::vector<bool> groupSkipped_;
    model::FieldId status_;
    model::FieldId errorNumber_;
    model::FieldId errorDescription_;
    std::optional<EntrySnapshot> nextWrite_;
    std::optional<EntrySnapshot> writing_; // the entries of the write pass under way
    MonitorLogSink* log_;
    SettingsDumpSink* dump_;
    IniRowHandler* ini_;
};

} // namespace qcx::params
