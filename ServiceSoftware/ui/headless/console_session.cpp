#include "ui/headless/console_session.h"

#include "platform/number_readers.h"
#include "ui/headless/console_fields.h"

namespace qcx::ui {

namespace {

// The index of the item with this text, else the item with this index.
std::optional<int> itemIndex(const model::Field& field, const std::string& item) {
    for (size_t i = 0; i < field.items.size(); ++i) {
        if (field.items[i] == item) {
            return static_cast<int>(i);
        }
    }
    if (const auto index = platform::parsePlainInteger(item)) {
        if (*index >= 0 && static_cast<size_t>(*index) < field.items.size()) {
            return static_cast<int>(*index);
        }
    }
    return std::nullopt;
}

} // namespace

ConsoleSession::ConsoleSession(model::FieldModel& fields, app::OperatorActions& actions,
                               std::function<void(std::optional<std::string>)> answerDialogs)
    : fields_(fields), actions_(actions), answerDialogs_(std::move(answerDialogs)) {}

std::string ConsoleSession::list(const std::string& prefix) const {
    std::string out;
    size_t count = 0;
    for (model::FieldId id = 0; id < fields_.size(); ++id) {
        const model::Field& field = fields_.get(id);
        if (field.name.starts_with(prefix)) {
            out += describeField(field) + "\n";
            ++count;
        }
    }
    return out + "ok " + std::to_string(count) + " fields\n";
}

std::string ConsoleSession::run(const ConsoleCommand& command) {
    if (command.verb == ConsoleVerb::List) {
        return list(command.field);
    }
    if (command.verb == ConsoleVerb::Compare) {
        return compare(command.argument);
    }
    if (!fields_.contains(command.field)) {
        return "error: no field named \"" + command.field + "\"\n";
    }
    const model::FieldId field = fields_.id(command.field);
    if (command.verb == ConsoleVerb::Get) {
        return describeField(fields_.get(field)) + "\nok\n";
    }
    return act(command, field);
}

std::string ConsoleSession::compare(const std::string& path) {
    const files::IniComparison comparison = actions_.compareWithFile(path);
    if (!comparison.result.ok()) {
        return "error: compare: " + comparison.result.message + "\n";
    }
    model::TableReport table = files::comparisonTable(comparison);
    table.title.clear(); // the command names the file already
    return model::tableText(table) + "ok\n";
}

std::string ConsoleSession::act(const ConsoleCommand& command, model::FieldId field) {
    using Result = app::OperatorActions::Result;
    Result result = Result::WrongKind;
    switch (command.verb) {
    case ConsoleVerb::Set:
        result = actions_.type(field, command.argument);
        break;
    case ConsoleVerb::Choose: {
        const auto index = itemIndex(fields_.get(field), command.argument);
        result = index ? actions_.choose(field, *index) : Result::NoSuchItem;
        break;
    }
    case ConsoleVerb::Check:
        result = actions_.check(field, command.on);
        break;
    case ConsoleVerb::Press:
        // The path answers a dialog the button opens; without one the dialog is cancelled.
        answerDialogs_(command.argument.empty() ? std::nullopt
                                                : std::optional<std::string>(command.argument));
        result = actions_.press(field);
        answerDialogs_(std::nullopt);
        break;
    default:
        break;
    }
    if (result == Result::Done) {
        return "ok\n";
    }
    return "error: " + command.field + ": " + std::string(app::OperatorActions::describe(result)) +
           "\n";
}

} // namespace qcx::ui
