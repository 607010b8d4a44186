#pragma once

#include "files/monitor_log_file.h"
#include "files/monitor_table.h"
#include "files/profile_file.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "params/row_receivers.h"
#include "platform/clock.h"
#include "platform/number_format.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::files {

// The monitor data logger: on every 500 ms tick it counts changes of the clock's second, and
// once per logging interval takes a row of the monitor values that the display fields hold
// (through the log pass over the binding table). The rows stay in memory until cleared, can be
// exported as a CSV file, and, when a live log file is set, are appended to it as they are taken.
class MonitorLogger final : public params::MonitorLogSink {
public:
    // `runLogPass` runs the binding pass that hands every monitor value to this logger.
    // Resolves its fields; an unknown name throws std::out_of_range.
    MonitorLogger(model::FieldModel& fields, const platform::Clock& clock,
                  const platform::NumberFormat& numberFormat, model::CoreToFrontEnd& toFrontEnd,
                  std::function<void()> runLogPass);

    // One tick of timer_SaveMoniData.
    void CSV_SaveMonitorData_Run();
    void CSV_SaveMonitorValueToMonitorTable(std::string_view ColumnName,
                                            std::string_view value) override;
    // The local time as "YYYY-MM-DD hh:mm:ss".
    std::string ReturnActualTime() const;

    // The operator's actions: "Set", "Export Logged Monitor Data to CSV File", "Clear Data".
    void CSV_ChangeLogInterval();
    void ExportCSV();
    void CSV_ClearData();
    // Writes the CSV file as one replacement; a failure leaves an existing file as it was.
    FileWrite CSV_DataTableToCSVFile(const std::string& Path, bool ExportAll);

    // Appends every row from now on to `path` as well. The file is opened with the next row,
    // when the columns of its header are known. A file that cannot be opened or written, or an
    // existing file that is not such a log, is reported once; logging to memory goes on.
    void startLiveLog(const std::string& path);

    const MonitorTable& table() const { return dataTable_Monitor; }
    int32_t logInterval() const { return LogInterval; }
    int32_t lastSecond() const { return LastSecond; }

    // Lets tests make the replacement of an export fail at a chosen step.
    void setReplaceHook(ReplaceHook hook) { replaceHook_ = std::move(hook); }

private:
    int32_t loggingInterval() const;
    void takeRow();
    void liveLogFailed(const std::string& reason);
    void openLiveLog();

    model::FieldModel& fields_;
    const platform::Clock& clock_;
    const platform::NumberFormat& numberFormat_;
    model::CoreToFrontEnd& toFrontEnd_;
    std::function<void()> runLogPass_;
    model::FieldId intervalLabel_;
    model::FieldId intervalEntry_;
    model::FieldId rowCountLabel_;
    model::FieldId exportAllSwitch_;

    MonitorTable dataTable_Monitor;
    int32_t LogInterval = 0;
    int32_t LastSecond = -1;
    MonitorLogFile liveLog_;
    std::optional<std::string> liveLogToOpen_;
    std::vector<std::string> rowValues_; // scratch for the live log
    ReplaceHook replaceHook_;
};

} // namespace qcx::files
