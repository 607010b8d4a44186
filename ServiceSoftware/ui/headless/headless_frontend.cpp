#include "ui/headless/headless_frontend.h"

#include <ctime>

namespace qcx::ui {

HeadlessFrontend::HeadlessFrontend(const platform::Clock& clock, bool debugToStderr,
                                   std::FILE* out, std::FILE* err)
    : clock_(clock), debugToStderr_(debugToStderr), out_(out), err_(err) {}

void HeadlessFrontend::attach(FieldModel& fields) {
    status_ = fields.id("label_status");
    debug_ = fields.id("textBox_debug");
    debugPrinted_ = fields.get(debug_).text.size();
    attached_ = true;
    fields.setObserver(this);
}

void HeadlessFrontend::messageBox(std::string_view caption, std::string_view text, MessageIcon) {
    std::lock_guard lock(mutex_);
    std::fprintf(err_, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(err_);
}

void HeadlessFrontend::fieldChanged(FieldId id, const Field& field) {
    std::lock_guard lock(mutex_);
    if (!attached_) {
        return;
    }
    if (id == status_) {
        const std::tm t = clock_.localTime();
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
        std::fprintf(out_, "%s %s\n", stamp, field.text.c_str());
        std::fflush(out_);
    } else if (id == debug_) {
        if (field.text.size() < debugPrinted_) {
            debugPrinted_ = 0; // the debug text was cleared
        }
        if (debugToStderr_ && field.text.size() > debugPrinted_) {
            std::string fresh = field.text.substr(debugPrinted_);
            std::string lines;
            for (char c : fresh) {
                if (c != '\r') {
                    lines += c;
                }
            }
            std::fputs(lines.c_str(), err_);
            std::fflush(err_);
        }
        debugPrinted_ = field.text.size();
    }
}

} // namespace qcx::ui
