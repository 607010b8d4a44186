/*
 * Samples the monitor values into an in-memory table and, when one is set, into a live log file.
 * CSV_SaveMonitorData_Run is the timer entry: it reacts only to a change of the clock's second,
 * counts those changes, and once per interval calls takeRow. takeRow opens a row, stamps the time,
 * and lets runLogPass_ feed values back through CSV_SaveMonitorValueToMonitorTable; it then
 * appends the row and passes it on to the live log. The interval is read from the label field that
 * CSV_ChangeLogInterval sets.
 */
#include "files/monitor_logger.h"

#include "files/monitor_csv.h"
#include "platform/number_readers.h"

#include <cstdio>

namespace qcx::files {

namespace {

constexpr std::string_view kTimeColumn = "Time";
constexpr std::string_view kExportCaption = "Data Export";
constexpr std::string_view kLiveLogCaption = "Monitor Data Logger";

} // namespace

MonitorLogger::MonitorLogger(model::FieldModel& fields, const platform::Clock& clock,
                             const platform::NumberFormat& numberFormat,
                             model::CoreToFrontEnd& toFrontEnd, std::function<void()> runLogPass)
    : fields_(fields), clock_(clock), numberFormat_(numberFormat), toFrontEnd_(toFrontEnd),
      runLogPass_(std::move(runLogPass)), intervalLabel_(fields.id("label_MonitorLoggingInterval")),
      intervalEntry_(fields.id("textBox_MonitorLoggingInterval")),
      rowCountLabel_(fields.id("label_Logger_AnzEntries")),
      exportAllSwitch_(fields.id("checkBox_ExportAllValuesToCSV")) {}

std::string MonitorLogger::ReturnActualTime() const {
    const std::tm t = clock_.localTime();
    char text[96]; // wide enough for any field values of a std::tm
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u",
                  static_cast<unsigned>(t.tm_year + 1900), static_cast<unsigned>(t.tm_mon + 1),
                  static_cast<unsigned>(t.tm_mday), static_cast<unsigned>(t.tm_hour),
                  static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec));
    return text;
}

int32_t MonitorLogger::loggingInterval() const {
    // A label holding no plain integer is read as an interval of 1, one row per counted second.
    return platform::parsePlainInteger<int32_t>(fields_.get(intervalLabel_).text).value_or(1);
}

void MonitorLogger::CSV_SaveMonitorData_Run() {
    const std::tm now = clock_.localTime();
    // LastSecond is -1 only before the first tick, since tm_sec is never negative, so the Time
    // column is added once and becomes column 0.
    if (LastSecond == -1) {
        dataTable_Monitor.addColumn(kTimeColumn);
    }
    // Ticks within the same second are ignored; a jump over several seconds still counts as one.
    if (now.tm_sec == LastSecond) {
        return;
    }
    LastSecond = now.tm_sec;
    ++LogInterval;
    // With an interval of 3, three second changes raise LogInterval to 1, 2, 3; the third takes a
    // row and resets the count to 0.
    if (LogInterval >= loggingInterval()) {
        LogInterval = 0;
        takeRow();
    }
}

void MonitorLogger::takeRow() {
    dataTable_Monitor.beginRow();
    // Time is set first, which matches nextColumn_ 0 after beginRow, so setValue finds it without
    // a map lookup.
    dataTable_Monitor.setValue(kTimeColumn, ReturnActualTime());
    if (runLogPass_) {
        runLogPass_();
    }
    dataTable_Monitor.appendRow();
    fields_.setText(rowCountLabel_, std::to_string(dataTable_Monitor.rowCount()));
    // The file is opened only after the row is appended, so its header holds the columns that this
    // pass may have just added.
    if (liveLogToOpen_) {
        openLiveLog();
    }
    if (liveLog_.isOpen()) {
        // The row is read back from its packed form, so the file gets exactly what the table
        // keeps.
        dataTable_Monitor.readRow(dataTable_Monitor.rowCount() - 1, rowValues_);
        if (auto error = liveLog_.append(dataTable_Monitor.columnNames(), rowValues_)) {
            liveLogFailed(*error);
        }
    }
}

void MonitorLogger::CSV_SaveMonitorValueToMonitorTable(std::string_view ColumnName,
                                                       std::string_view value) {
    // A value that does not parse as a number in the regional format is stored as empty; its
    // column is still created.
    const bool isNumber = platform::parseRegionalDouble(value, numberFormat_).has_value();
    dataTable_Monitor.setValue(ColumnName, isNumber ? value : std::string_view());
}

void MonitorLogger::CSV_ChangeLogInterval() {
    // No group separators: "2,5" is no interval, rather than 25 where "," groups digits.
    const auto entered = platform::parsePlainInteger<int32_t>(fields_.get(intervalEntry_).text);
    int32_t interval = 1;
    // Only a parsed entry clears the entry field. Any other text resets the interval to 1, and 0
    // or negative values are raised to 1.
    if (entered) {
        interval = *entered;
        fields_.setText(intervalEntry_, "");
    }
    if (interval < 1) {
        interval = 1;
    }
    fields_.setText(intervalLabel_, std::to_string(interval));
}

void MonitorLogger::ExportCSV() {
    const model::FileDialogRequest request{
        "saveFileDialog_CSV", "config file (*.csv)|*.csv", "Monitor History", "csv", {}};
    const auto path = toFrontEnd_.saveFileDialog(request);
    if (!path) {
        return;
    }
    if (!CSV_DataTableToCSVFile(*path, fields_.get(exportAllSwitch_).checked).ok) {
        toFrontEnd_.messageBox(kExportCaption, "Target File is not writable!",
                               model::MessageIcon::Error);
    }
}

FileWrite MonitorLogger::CSV_DataTableToCSVFile(const std::string& Path, bool ExportAll) {
    return writeMonitorCsv(dataTable_Monitor, Path, ExportAll, replaceHook_);
}

void MonitorLogger::CSV_ClearData() {
    dataTable_Monitor.clearRows();
    fields_.setText(rowCountLabel_, "0");
}

void MonitorLogger::startLiveLog(const std::string& path) {
    liveLog_.close();
    liveLogToOpen_ = path;
}

void MonitorLogger::openLiveLog() {
    // The path is copied before the reset, which would destroy the string that *liveLogToOpen_
    // refers to. Because of the reset, a failed open is reported once and not retried with later
    // rows.
    const std::string path = *liveLogToOpen_;
    liveLogToOpen_.reset();
    if (auto error = liveLog_.open(path, dataTable_Monitor.columnNames())) {
        toFrontEnd_.messageBox(kLiveLogCaption,
                               "Monitor values are not written to the log file (" + *error +
                                   "). Logging to memory goes on.",
                               model::MessageIcon::Error);
    }
}

void MonitorLogger::liveLogFailed(const std::string& reason) {
    toFrontEnd_.messageBox(kLiveLogCaption,
                           "Monitor values are no longer written to the log file (" + reason +
                               "). Logging to memory goes on.",
                           model::MessageIcon::Error);
}

} // namespace qcx::files
