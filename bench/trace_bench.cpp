// What recording one frame costs the core thread: the copy into the ring of the recent past,
// alone and with a trace file (the copy into the writer's queue; the writer thread writes it).

#include "files/trace_recorder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using qcx::files::TraceRecorder;
using qcx::files::TraceSettings;
using qcx::link::TraceDirection;
using qcx::link::TraceLink;

// A parameter read and its answer, as a full read sends them by the hundred.
const std::string kRequest = "%002A3B?PR010100F001C0DE";
const std::string kAnswer = "!002A3B41480000BEEF";

// One frame per iteration, requests and answers by turns: the time per iteration is the cost
// of one frame.
void recordFrames(benchmark::State& state, TraceRecorder& recorder) {
    const std::span request(reinterpret_cast<const uint8_t*>(kRequest.data()), kRequest.size());
    const std::span answer(reinterpret_cast<const uint8_t*>(kAnswer.data()), kAnswer.size());
    bool sent = false;
    for (auto _ : state) {
        sent = !sent;
        recorder.frame(TraceLink::Usb, sent ? TraceDirection::Sent : TraceDirection::Received,
                       sent ? request : answer);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_RecordFrameIntoTheRing(benchmark::State& state) {
    TraceRecorder recorder(TraceSettings{});
    recordFrames(state, recorder);
}
BENCHMARK(BM_RecordFrameIntoTheRing);

void BM_RecordFrameWithATraceFile(benchmark::State& state) {
    char path[] = "/tmp/qcx-trace-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    ::close(fd);
    {
        TraceSettings settings;
        settings.path = path;
        // Room for the frames of the run, so that it times queueing rather than dropping.
        settings.queueBytes = 256 * 1024 * 1024;
        TraceRecorder recorder(settings);
        if (recorder.start()) {
            state.SkipWithError("the trace file cannot be written");
            return;
        }
        recordFrames(state, recorder);
        state.counters["dropped"] = static_cast<double>(recorder.droppedRecords());
    }
    std::remove(path);
}
BENCHMARK(BM_RecordFrameWithATraceFile);

} // namespace

BENCHMARK_MAIN();
