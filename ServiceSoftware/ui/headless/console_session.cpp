/*
 * Carries out parsed commands. list, get, compare and support answer at once. set, choose, check
 * and press run through act() while the host holds message boxes, and answer() folds those boxes
 * into the reply. A press whose work is still pending sets waiting_ and returns nothing. The
 * caller then polls finish() until the work leaves Pending, or calls abandon() when the program
 * closes. waiting_ holds a single field.
 */
#include "ui/headless/console_session.h"

#include "platform/number_readers.h"
#include "ui/headless/console_fields.h"

#include <utility>

namespace qcx::ui {

namespace {

// The index of the item with this text, else the item with this index.
std::optional<int> itemIndex(const model::Field& field, const std::string& item) {
    // An exact text match wins over an index: an item whose text is "2" is chosen by "2" even if
    // index 2 is another item. An index out of range gives nullopt, which act() turns into
    // NoSuchItem.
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

// A box's text on one line: each run of line ends becomes one blank, so that an answer line
// never ends early.
std::string oneLine(std::string_view text) {
    // For example, "a\r\n\nb\n" gives "a b": the run of three line ends becomes one blank, and
    // leading or trailing line ends add nothing.
    std::string line;
    bool lineEnd = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            lineEnd = true;
            continue;
        }
        if (lineEnd && !line.empty()) {
            line += ' ';
        }
        lineEnd = false;
        line += c;
    }
    return line;
}

} // namespace

ConsoleSession::ConsoleSession(model::FieldModel& fields, port::OperatorActions& actions,
                               ConsoleHost& host)
    : fields_(fields), actions_(actions), host_(host) {}

std::string ConsoleSession::list(const std::string& prefix) const {
    std::string out;
    size_t count = 0;
    // Fields are listed in id order, and an empty prefix matches every field.
    for (model::FieldId id = 0; id < fields_.size(); ++id) {
        const model::Field& field = fields_.get(id);
        if (field.name.starts_with(prefix)) {
            out += describeField(field) + "\n";
            ++count;
        }
    }
    return out + "ok " + std::to_string(count) + " fields\n";
}

std::optional<std::string> ConsoleSession::run(const ConsoleCommand& command) {
    if (command.verb == ConsoleVerb::List) {
        return list(command.field);
    }
    if (command.verb == ConsoleVerb::Compare) {
        return compare(command.argument);
    }
    if (command.verb == ConsoleVerb::Support) {
        const auto error = actions_.saveSupportBundle(command.argument);
        // An error returned by saveSupportBundle becomes the error line; no error means the bundle
        // was written.
        return error ? "error: support: " + *error + "\n" : "ok support bundle written\n";
    }
    // Every remaining verb needs an existing field; an unknown name is answered before any box is
    // held.
    if (!fields_.contains(command.field)) {
        return "error: no field named \"" + command.field + "\"\n";
    }
    const model::FieldId field = fields_.id(command.field);
    if (command.verb == ConsoleVerb::Get) {
        const model::Field& f = fields_.get(field);
        // A value read before the connection was lost is no reading of the device as it is.
        if (f.stale) {
            // The stale field is still described, but the last line is an error that gives the
            // time of its last reading.
            return describeField(f) + "\nerror: not live: last reading at " + f.lastReading + "\n";
        }
        return describeField(f) + "\nok\n";
    }
    // Every box the command's own action raises belongs to its answer.
    host_.holdMessages();
    // Only enter() fills refusal_; clearing it keeps an old reason out of a new answer.
    refusal_.clear();
    const port::OperatorActions::Result result = act(command, field);
    if (result == port::OperatorActions::Result::Refused) {
        return answer(command.field, "refused: " + refusal_);
    }
    if (result != port::OperatorActions::Result::Done) {
        return answer(command.field, std::string(port::describe(result)));
    }
    if (command.verb == ConsoleVerb::Press &&
        actions_.work(field) == port::OperatorActions::Work::Pending) {
        waiting_ = field;
        // While it waits, only the boxes of the work it started are its own.
        host_.holdMessages([this, field] { return actions_.busyWith(field); });
        return std::nullopt;
    }
    return answer(command.field, {});
}

std::string ConsoleSession::compare(const std::string& path) {
    port::OperatorActions::FileComparison comparison = actions_.compareWithFile(path);
    if (!comparison.ok) {
        return "error: compare: " + comparison.message + "\n";
    }
    model::TableReport& table = comparison.table;
    // tableText then omits the title line.
    table.title.clear(); // the command names the file already
    return model::tableText(table) + "ok\n";
}

std::optional<std::string> ConsoleSession::finish() {
    if (!waiting_) {
        return std::nullopt;
    }
    using Work = port::OperatorActions::Work;
    const Work work = actions_.work(*waiting_);
    if (work == Work::Pending) {
        return std::nullopt;
    }
    // std::exchange clears waiting_ before the answer is built, so waiting() is false afterwards.
    const std::string name = fields_.get(*std::exchange(waiting_, std::nullopt)).name;
    switch (work) {
    case Work::Unserved:
        return answer(name, "not carried out: no device took the request");
    case Work::LinkLost:
        return answer(name, "the connection to the device was lost");
    case Work::Dropped:
        return answer(name, "not carried out: " + actions_.dropReason(fields_.id(name)));
    default:
        return answer(name, {});
    }
}

std::string ConsoleSession::abandon() {
    // With nothing waiting the field name is empty, so the line reads "error: : the program
    // closed...", unless a held error box comes first.
    const std::string name =
        waiting_ ? fields_.get(*std::exchange(waiting_, std::nullopt)).name : std::string();
    return answer(name, "the program closed before the work was done");
}

port::OperatorActions::Result ConsoleSession::act(const ConsoleCommand& command,
                                                  model::FieldId field) {
    using Result = port::OperatorActions::Result;
    switch (command.verb) {
    case ConsoleVerb::Set:
        return actions_.enter(field, command.argument, refusal_);
    case ConsoleVerb::Choose: {
        const auto index = itemIndex(fields_.get(field), command.argument);
        return index ? actions_.choose(field, *index) : Result::NoSuchItem;
    }
    case ConsoleVerb::Check:
        return actions_.check(field, command.on);
    case ConsoleVerb::Press: {
        // The path answers a dialog the button opens; without one the dialog is cancelled.
        host_.answerDialogs(
            command.argument.empty() ? std::nullopt : std::optional<std::string>(command.argument));
        const Result result = actions_.press(field);
        host_.answerDialogs(std::nullopt);
        return result;
    }
    default:
        // Any other verb gives WrongKind.
        return Result::WrongKind;
    }
}

// Only the first non-information box becomes the error line; later warnings are printed as plain
// lines before it. For example, boxes Info A, Warning B, Error C give "A", "C", then "error: B". A
// held error box outranks `failure`.
std::string ConsoleSession::answer(const std::string& field, const std::string& failure) {
    std::string lines;
    std::optional<std::string> error;
    for (const HeldMessage& box : host_.releaseMessages()) {
        const std::string line = oneLine(box.caption) + ": " + oneLine(box.text);
        if (!error && box.icon != model::MessageIcon::Information) {
            error = line;
        } else {
            lines += line + "\n";
        }
    }
    if (error) {
        return lines + "error: " + *error + "\n";
    }
    if (!failure.empty()) {
        return lines + "error: " + field + ": " + failure + "\n";
    }
    return lines + "ok\n";
}

} // namespace qcx::ui
