#pragma once

#include "files/monitor_table.h"
#include "files/profile_file.h"

#include <span>
#include <string>
#include <vector>

namespace qcx::files {

// The CSV form of the monitor log: a header line of column names, then one line per row; fields
// separated by ";", neither quoted nor escaped; every line ends with CR LF.

// The exported columns in table order: all of them, or only those whose name does not begin
// with "_".
std::vector<size_t> exportedColumns(const MonitorTable& table, bool exportAll);

// Appends the chosen values joined with ";" and CR LF.
void appendCsvLine(std::string& out, std::span<const std::string> values,
                   std::span<const size_t> columns);
// Appends all values joined with ";" and CR LF.
void appendCsvLine(std::string& out, std::span<const std::string> values);

std::string monitorCsvText(const MonitorTable& table, bool exportAll);

// Writes the whole file as one replacement, so a failed export leaves an existing file as it was.
FileWrite writeMonitorCsv(const MonitorTable& table, const std::string& path, bool exportAll,
                          const ReplaceHook& hook = {});

} // namespace qcx::files
