/*
 * Turns each OperatorActions result into a short phrase for an operator; a value the switch lists
 * no case for gives "unknown result".
 */
#include "port/operator_actions.h"

namespace qcx::port {

std::string_view describe(OperatorActions::Result result) {
    using Result = OperatorActions::Result;
    switch (result) {
    case Result::Done:
        return "done";
    case Result::WrongKind:
        return "the field does not take this action";
    case Result::Unreachable:
        return "the field is not shown";
    case Result::Disabled:
        return "the field is disabled";
    case Result::NoSuchItem:
        return "no such item";
    case Result::NoHandler:
        return "the button has no action";
    case Result::Refused:
        return "refused";
    }
    return "unknown result";
}

} // namespace qcx::port
