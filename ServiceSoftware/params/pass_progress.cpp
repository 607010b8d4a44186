#include "params/pass_progress.h"

namespace qcx::params {

PassProgress::PassProgress(model::FieldModel& fields, std::function<void(PassMode)> betweenSteps)
    : fields_(fields), field_(fields.id("label_PassProgress")), between_(std::move(betweenSteps)) {}

bool PassProgress::reported(PassMode mode) {
    return mode == PassMode::ReadAll || mode == PassMode::WriteEntries ||
           mode == PassMode::ReadLimits;
}

std::string PassProgress::text(PassMode mode, int done, int total) {
    const std::string count = std::to_string(done) + " of " + std::to_string(total);
    switch (mode) {
    case PassMode::ReadLimits:
        return "Reading limits: " + count + " parameters, buttons queued";
    case PassMode::ReadAll:
        return "Reading: " + count + " parameters, buttons queued";
    case PassMode::WriteEntries:
        // The pass writes the entries as they stood when it was asked for and then clears
        // them: edits wait until it ends, so that none is cleared unseen.
        return "Writing: " + count + " parameters, entries and buttons queued";
    default:
        return {};
    }
}

void PassProgress::begin(PassMode mode, int total) {
    mode_ = mode;
    total_ = total;
    running_ = true;
    fields_.setText(field_, text(mode, 0, total));
}

void PassProgress::advance(int done) {
    if (!running_) {
        return;
    }
    fields_.setText(field_, text(mode_, done, total_));
    if (between_) {
        between_(mode_);
    }
}

void PassProgress::end() {
    running_ = false;
    fields_.setText(field_, "");
}

} // namespace qcx::params
