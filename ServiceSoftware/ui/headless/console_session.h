#pragma once

#include "app/operator_actions.h"
#include "model/field_model.h"
#include "ui/headless/console_command.h"

#include <functional>
#include <optional>
#include <string>

namespace qcx::ui {

// Carries out console commands on the core thread, through the operator actions that every front
// end uses, and words the answers: field lines for list and get, then one line "ok ..." or
// "error: ...". A refused command changes nothing.
class ConsoleSession {
public:
    // `answerDialogs` sets the path that the next file dialog returns (nothing: cancelled).
    ConsoleSession(model::FieldModel& fields, app::OperatorActions& actions,
                   std::function<void(std::optional<std::string>)> answerDialogs);

    std::string run(const ConsoleCommand& command);

private:
    std::string list(const std::string& prefix) const;
    std::string act(const ConsoleCommand& command, model::FieldId field);
    std::string compare(const std::string& path);

    model::FieldModel& fields_;
    app::OperatorActions& actions_;
    std::function<void(std::optional<std::string>)> answerDialogs_;
};

} // namespace qcx::ui
