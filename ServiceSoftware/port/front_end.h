#pragma once

#include "model/chart_series.h"
#include "model/core_to_front_end.h"
#include "port/front_end_port.h"

namespace qcx::port {

// A front end: the window, the console, or any other way an operator or a station reaches the
// program. The program builds it first, starts its core with what the front end shows of it
// (message boxes and dialogs, the trend chart), then runs it on the core's port.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // Where the core's message boxes, dialogs and notices go, for as long as the front end
    // lives.
    virtual model::CoreToFrontEnd& fromCore() = 0;
    // Where the trend chart's samples go; none for a front end without a chart.
    virtual model::TrendSink* chart() { return nullptr; }
    // Runs on the started program until it is to end (the operator closes it, a stop signal
    // arrives); stops the program and returns the exit code.
    virtual int run(FrontEndPort& port) = 0;
};

} // namespace qcx::port
