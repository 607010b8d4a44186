#pragma once

#include "model/field_model.h"
#include "port/operator_actions.h"
#include "ui/headless/console_command.h"
#include "ui/headless/console_host.h"

#include <optional>
#include <string>
#include <vector>

namespace qcx::ui {

// Carries out console commands on the core thread, through the operator actions that every front
// end uses, and words the answers: field lines for list and get, then one line "ok ..." or
// "error: ...". A command answers once the work it started is done: a press whose work waits
// for the service cycle answers after that cycle. Every message box raised meanwhile is part
// of the answer: the first error or warning box makes it "error: CAPTION: TEXT", every other
// box is a line "CAPTION: TEXT" before the last. A refused command changes nothing.
class ConsoleSession {
public:
    ConsoleSession(model::FieldModel& fields, port::OperatorActions& actions, ConsoleHost& host);

    // The answer, or nothing while the work the command started is still to come: then
    // finish() gives it, after service cycles.
    std::optional<std::string> run(const ConsoleCommand& command);
    // The answer of the command that run() left waiting, or nothing while it still waits.
    std::optional<std::string> finish();
    // The program closes before the waiting command's work was done.
    std::string abandon();
    bool waiting() const { return waiting_.has_value(); }

private:
    std::string list(const std::string& prefix) const;
    port::OperatorActions::Result act(const ConsoleCommand& command, model::FieldId field);
    std::string compare(const std::string& path);
    // The boxes held since the command began, then the last line: the first error or warning
    // box, else `failure` for the field, else "ok".
    std::string answer(const std::string& field, const std::string& failure);

    model::FieldModel& fields_;
    port::OperatorActions& actions_;
    ConsoleHost& host_;
    std::optional<model::FieldId> waiting_;
    std::string refusal_; // why the last set was refused
};

} // namespace qcx::ui
