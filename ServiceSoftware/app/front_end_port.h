#pragma once

#include "app/event_loop.h"
#include "app/front_end_to_core.h"
#include "model/field_model.h"

#include <functional>

namespace qcx::app {

// All that a front end may touch of the program: the window-field model it mirrors, the
// operator actions it hands input to, the core's event loop (which a dialog that holds the
// core thread keeps running), and the core thread's start, stop and tasks. The login is an
// operator action on its fields; the trend chart's samples reach the sink the front end gave
// at start-up.
class FrontEndPort {
public:
    virtual ~FrontEndPort() = default;

    // The field model. Before start() it may be read and observed from the thread that
    // starts the program; after, only on the core thread.
    virtual model::FieldModel& fields() = 0;
    // The operator actions; core thread only.
    virtual FrontEndToCore& actions() = 0;
    virtual EventLoop& loop() = 0;

    // Starts the core thread and loads the program on it.
    virtual void start() = 0;
    // Thread-safe: the program is closing. The core ends what it is doing after the device
    // exchange in flight, but lets a write of the device's configuration under way finish
    // (unless one of its exchanges fails): true when there is one. A task posted now runs
    // once that write is through. stop() follows, and also asks this itself.
    virtual bool requestStop() = 0;
    // Thread-safe: as requestStop, and a write under way is cut as well: its remaining
    // exchanges fail without being sent.
    virtual void requestStopNow() = 0;
    // Closes the program on the core thread and joins it.
    virtual void stop() = 0;
    // Queues `task` for the core thread and returns at once: how a front end hands over
    // operator actions without ever waiting on the core.
    virtual void post(std::function<void()> task) = 0;
    // Queues operator input of the given weight: input that needs no device may take effect
    // between two transactions of a long read or write instead of after it.
    virtual void postInput(TaskWeight weight, std::function<void()> task) {
        loop().post(std::move(task), weight);
    }
    // Runs `task` on the core thread and waits for it.
    virtual void runOnCore(const std::function<void()>& task) = 0;
};

} // namespace qcx::app
