// Heap use of the monitor log: bytes per row at the program's 56 columns, with the values the
// bound display fields hold while connected to the simulated device (monitor values drifting over
// time, formatted as the monitor refresh formats them), and what is left after clearing. And the
// CPU time of one logger tick that takes a row: the log pass over the binding table.

#include "app/service_core.h"
#include "files/monitor_table.h"
#include "params/binding_table.h"
#include "params/par_limits.h"
#include "params/value_codec.h"
#include "platform/number_format.h"
#include "simulator/sim_parameters.h"
#include "support/core_internals.h"
#include "support/null_operator.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using namespace qcx;

// Bytes the program holds from the heap, small and large allocations alike.
size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct MonitorColumn {
    std::string name;
    const params::BindingRow* row;
};

// "Time" and one column per monitor-only number row, named as the log names them.
std::vector<MonitorColumn> monitorColumns() {
    std::vector<MonitorColumn> columns{{"Time", nullptr}};
    for (const params::BindingRow& row : params::bindingNumberAndChoiceRows()) {
        if (row.kind == params::RowKind::Number && row.entry.empty()) {
            const std::string_view accessible = params::accessibleName(row.display);
            columns.push_back(
                {accessible.empty() ? "_" + std::string(row.display) : std::string(accessible),
                 &row});
        }
    }
    return columns;
}

// The value texts of one row `seconds` after the device's power-up.
void sampleRow(const std::vector<MonitorColumn>& columns, const sim::SimParameterStore& device,
               const platform::NumberFormat& nf, double seconds, std::vector<std::string>& out) {
    out.resize(columns.size());
    const std::time_t t = 1'800'000'000 + static_cast<std::time_t>(seconds);
    std::tm local{};
    gmtime_r(&t, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    out[0] = time;
    for (size_t c = 1; c < columns.size(); ++c) {
        const params::BindingRow& row = *columns[c].row;
        const auto* entry = device.find(row.id, row.inst);
        if (entry == nullptr) {
            out[c].clear(); // not read yet
            continue;
        }
        params::sParLimits limits;
        limits.type = entry->definition.type == sim::SimParType::Float ? params::kLimitTypeFloat
                                                                       : params::kLimitTypeInteger;
        const uint32_t bits = device.read(row.id, row.inst, seconds).value_or(entry->bits);
        out[c] = params::bulkNumberText(bits, row.factor, row.decimalsOrOffset, limits, nf).tag;
    }
}

void BM_MonitorLogMemoryPerRow(benchmark::State& state) {
    const auto rows = static_cast<size_t>(state.range(0));
    const std::vector<MonitorColumn> columns = monitorColumns();
    sim::SimParameterStore device;
    device.load(sim::simParameterTable());
    const platform::NumberFormat nf(',', '.'); // a comma as decimal separator, as in Germany
    std::vector<std::string> values;

    double bytesPerRow = 0;
    double textBytes = 0; // the rows as CSV text, for comparison
    double leftAfterClear = 0;
    for (auto _ : state) {
        files::MonitorTable table;
        for (const MonitorColumn& column : columns) {
            table.addColumn(column.name);
        }
        ::malloc_trim(0);
        const size_t before = heapInUse();
        for (size_t r = 0; r < rows; ++r) {
            state.PauseTiming();
            sampleRow(columns, device, nf, static_cast<double>(r), values);
            for (const std::string& value : values) {
                textBytes += static_cast<double>(value.size() + 1);
            }
            state.ResumeTiming();
            table.beginRow();
            for (size_t c = 0; c < columns.size(); ++c) {
                table.setValue(columns[c].name, values[c]);
            }
            table.appendRow();
        }
        const size_t filled = heapInUse();
        table.clearRows();
        const size_t cleared = heapInUse();
        bytesPerRow = static_cast<double>(filled - before) / static_cast<double>(rows);
        leftAfterClear = static_cast<double>(cleared) - static_cast<double>(before);
    }
    state.counters["columns"] = static_cast<double>(columns.size());
    state.counters["bytes_per_row"] = bytesPerRow;
    state.counters["target_bytes_per_row"] = 400;
    state.counters["csv_text_bytes_per_row"] = textBytes / static_cast<double>(rows);
    state.counters["bytes_left_after_clear"] = leftAfterClear;
}
BENCHMARK(BM_MonitorLogMemoryPerRow)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MonitorLogTick(benchmark::State& state) {
    const std::vector<MonitorColumn> columns = monitorColumns();
    sim::SimParameterStore device;
    device.load(sim::simParameterTable());
    platform::ManualClock clock;
    test::NullOperator ui;
    app::ServiceCore serviceCore(clock, ui, "/usr/bin/qcx-service");
    qcx::test::CoreInternals core(serviceCore);
    std::vector<std::string> values;
    sampleRow(columns, device, core.numberFormat, 0.0, values);
    for (size_t c = 1; c < columns.size(); ++c) {
        core.fields.setTag(columns[c].row->display, values[c]);
    }
    for (auto _ : state) {
        clock.advance(1000); // every tick is a new second, and so takes a row
        core.monitorLogger.CSV_SaveMonitorData_Run();
    }
    state.counters["rows"] = static_cast<double>(core.monitorLogger.table().rowCount());
    state.counters["target_us"] = 50;
}
BENCHMARK(BM_MonitorLogTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
