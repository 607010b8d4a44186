#pragma once

#include "model/field_model.h"
#include "model/setting_search.h"
#include "port/operator_actions.h"
#include "port/task_weight.h"

#include <functional>

namespace qcx::port {

// All that a front end may touch of the program: the window-field model it mirrors, the
// operator actions it hands input to, and the core thread's start, stop, tasks and dialog
// waits. The program owns the core and hands its port to the front end it runs.
class FrontEndPort {
public:
    virtual ~FrontEndPort() = default;

    // The field model. Before start() it may be read and observed from the thread that
    // starts the program; after, only on the core thread.
    virtual model::FieldModel& fields() = 0;
    // The operator actions; core thread only.
    virtual OperatorActions& actions() = 0;
    // The names the remote interface knows fields by, for finding a setting; fixed for the
    // program's run, so any thread may read them.
    virtual const model::RemoteNames& remoteNames() const = 0;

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
    virtual void postInput(TaskWeight weight, std::function<void()> task) = 0;
    // Runs `task` on the core thread and waits for it.
    virtual void runOnCore(const std::function<void()>& task) = 0;

    // On the core thread, while a dialog of the front end waits for the operator: keeps the
    // timers that run during dialogs firing until `answered` holds. `answered` is tested at
    // the start and after every wakeDialogWait().
    virtual void waitForDialog(const std::function<bool()>& answered) = 0;
    // Thread-safe: makes a waiting waitForDialog test its condition again.
    virtual void wakeDialogWait() = 0;
};

} // namespace qcx::port
