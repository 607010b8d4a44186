#pragma once

#include "model/field_model.h"
#include "params/pass_mode.h"

#include <functional>

namespace qcx::params {

// How far a long pass over the device has come (reading the limits, Read Config, Write
// Config): published in the status field label_PassProgress, empty while none runs, so that
// every front end mirrors it. Between two steps it lets the program run the operator input
// that may run while the pass holds the device.
class PassProgress {
public:
    // `betweenSteps` runs between two steps of a pass, with the pass's mode; it may be empty.
    PassProgress(model::FieldModel& fields, std::function<void(PassMode)> betweenSteps);

    // Whether a pass of this mode reports its progress.
    static bool reported(PassMode mode);

    void begin(PassMode mode, int total);
    // `done` of the pass's `total` parameters are done; the next transaction has not begun.
    void advance(int done);
    void end();

    // The text of the progress field, for a pass of `mode` at `done` of `total`.
    static std::string text(PassMode mode, int done, int total);

private:
    model::FieldModel& fields_;
    model::FieldId field_;
    std::function<void(PassMode)> between_;
    PassMode mode_ = PassMode::NoRowWork;
    int total_ = 0;
    bool running_ = false;
};

} // namespace qcx::params
