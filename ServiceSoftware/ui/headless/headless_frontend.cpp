/*
 * Console front end: writes the status, notices, connection problems, tables and message boxes to
 * out_ or err_, mostly with local time stamps. It also holds message boxes for ConsoleSession.
 * attach() looks up four fields, takes their texts and registers as the model's observer.
 * fieldChanged() then prints status lines, stores the output values for changesSettled() and
 * forwards new debug text. One mutex serialises all output and the held-box state, and notify_,
 * when set, receives "READY=1" and "STATUS=..." strings.
 */
#include "ui/headless/headless_frontend.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <utility>

namespace qcx::ui {

HeadlessFrontend::HeadlessFrontend(const platform::Clock& clock, bool debugToStderr, std::FILE* out,
                                   std::FILE* err)
    : clock_(clock), debugToStderr_(debugToStderr), out_(out), err_(err) {}

void HeadlessFrontend::attach(model::FieldModel& fields) {
    status_ = fields.id("label_status");
    debug_ = fields.id("textBox_debug");
    current_ = fields.id("label_Bar_ActCurrent");
    voltage_ = fields.id("label_Bar_ActVoltage");
    // The starting texts let the first monitoring line show the layout's values for a field that
    // has not changed yet. debugPrinted_ starts at the current length, so debug text already
    // present is never printed.
    currentText_ = fields.get(current_).text;
    voltageText_ = fields.get(voltage_).text;
    debugPrinted_ = fields.get(debug_).text.size();
    attached_ = true;
    fields.setObserver(this);
}

namespace {
std::string timeStamp(const platform::Clock& clock) {
    const std::tm t = clock.localTime();
    char stamp[32];
    // The stamp "YYYY-MM-DD HH:MM:SS" takes 19 characters plus the terminator, well within 32.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
    return stamp;
}
} // namespace

void HeadlessFrontend::holdMessages(std::function<bool()> belongs) {
    std::lock_guard lock(mutex_);
    holding_ = true;
    belongs_ = std::move(belongs);
}

std::vector<HeldMessage> HeadlessFrontend::releaseMessages() {
    std::lock_guard lock(mutex_);
    holding_ = false;
    belongs_ = nullptr;
    return std::exchange(held_, {});
}

void HeadlessFrontend::messageBox(std::string_view caption, std::string_view text,
                                  model::MessageIcon icon) {
    std::lock_guard lock(mutex_);
    // belongs_ runs with mutex_ locked, so it must not call a method of this object that locks it.
    // Without a predicate every box is held.
    if (holding_ && (!belongs_ || belongs_())) {
        held_.push_back({std::string(caption), std::string(text), icon});
        return;
    }
    // %.*s is used because a string_view need not be null-terminated.
    std::fprintf(err_, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(err_);
}

void HeadlessFrontend::notice(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s %.*s\n", timeStamp(clock_).c_str(), static_cast<int>(text.size()),
                 text.data());
    std::fflush(out_);
}

void HeadlessFrontend::connectionProblem(std::string_view reason) {
    // An empty reason prints nothing.
    if (reason.empty()) {
        return;
    }
    std::lock_guard lock(mutex_);
    std::fprintf(err_, "%s %.*s\n", timeStamp(clock_).c_str(), static_cast<int>(reason.size()),
                 reason.data());
    std::fflush(err_);
}

void HeadlessFrontend::remoteInterfaceListening(std::string_view where) {
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s Remote interface: listening on %.*s\n", timeStamp(clock_).c_str(),
                 static_cast<int>(where.size()), where.data());
    std::fflush(out_);
    if (notify_) {
        notify_("READY=1");
    }
}

void HeadlessFrontend::showTable(const model::TableReport& table) {
    const std::string text = model::tableText(table);
    std::lock_guard lock(mutex_);
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

void HeadlessFrontend::fieldChanged(model::FieldId id, const model::Field& field) {
    std::lock_guard lock(mutex_);
    // Changes that arrive before attach() has run are ignored.
    if (!attached_) {
        return;
    }
    if (id == status_) {
        std::fprintf(out_, "%s %s\n", timeStamp(clock_).c_str(), field.text.c_str());
        std::fflush(out_);
        if (notify_) {
            notify_("STATUS=" + field.text);
        }
    } else if (id == current_ || id == voltage_) {
        (id == current_ ? currentText_ : voltageText_) = field.text;
        // Values are only stored here; changesSettled() prints current and voltage together on one
        // line, however many changes came in between.
        monitorChanged_ = true;
    } else if (id == debug_) {
        // A shorter text means it was cleared or replaced; for example, 120 printed and 30 now
        // gives a reset to 0, and all 30 characters are printed.
        if (field.text.size() < debugPrinted_) {
            debugPrinted_ = 0; // the debug text was cleared
        }
        if (debugToStderr_ && field.text.size() > debugPrinted_) {
            std::string lines;
            // Only the appended part is printed, with every '\r' removed so "\r\n" becomes "\n".
            std::remove_copy(field.text.begin() + static_cast<std::ptrdiff_t>(debugPrinted_),
                             field.text.end(), std::back_inserter(lines), '\r');
            std::fputs(lines.c_str(), err_);
            std::fflush(err_);
        }
        // Tracked even when debug output is off, so that text is never printed later.
        debugPrinted_ = field.text.size();
    }
}

void HeadlessFrontend::changesSettled() {
    std::lock_guard lock(mutex_);
    // A line is printed only when the frontend is attached, monitoring output is on, and a value
    // changed since the last line.
    if (!attached_ || !monitorOutput_ || !monitorChanged_) {
        return;
    }
    monitorChanged_ = false;
    std::fprintf(out_, "%s Output Monitoring: %s  %s\n", timeStamp(clock_).c_str(),
                 currentText_.c_str(), voltageText_.c_str());
    std::fflush(out_);
}

} // namespace qcx::ui
