#pragma once

#include "model/field.h"
#include "model/table_report.h"

#include <optional>
#include <string>
#include <string_view>

namespace qcx::port {

// What an operator does in the window, field by field: the one path by which every front end
// hands operator input to the core. Called on the core thread. An action on a field the
// operator could not reach (hidden, on a page that is not shown, or disabled) or of the wrong
// kind changes nothing and says why.
class OperatorActions {
public:
    enum class Result {
        Done,
        WrongKind,   // the field is not of the kind the action needs (or is read-only)
        Unreachable, // hidden, or on a page the window does not show
        Disabled,
        NoSuchItem, // a choice index outside the field's list
        NoHandler,  // a button this program does not act on
        Refused,    // the entry's text is one the device would not take; nothing changed
    };

    // What became of the work that pressing a button asked of the service cycle.
    enum class Work {
        Done,     // done, or the press did all its work itself
        Pending,  // still to come
        Unserved, // a whole cycle passed without it (no device connected): taken back
        LinkLost, // done, but the connection to the device was lost on the way
        Dropped,  // not done: another device connected before it ran (see dropReason)
    };

    // The settings whose value in a configuration file differs from the device's.
    struct FileComparison {
        bool ok = false;
        std::string message; // why the file could not be compared
        model::TableReport table;
    };

    virtual ~OperatorActions() = default;

    // An entry field's whole text, as if typed.
    virtual Result type(model::FieldId entry, std::string_view text) = 0;
    // An entry field's whole text as a finished value: refused, with the entry left as it was
    // and the reason in `why`, when the device would not take it (not a number, outside the
    // limits the device reported).
    virtual Result enter(model::FieldId entry, std::string_view text, std::string& why) = 0;
    // An item of a choice field or a list box, or a page of a tab control, by index.
    virtual Result choose(model::FieldId field, int index) = 0;
    virtual Result check(model::FieldId box, bool on) = 0;
    // A button or a link.
    virtual Result press(model::FieldId button) = 0;

    // After press(button) gave Done. A request left alone by a whole service cycle is taken
    // back if it is the press's own, so that it does not run later unasked; the firmware
    // update, which spans many cycles and ends itself, is pending for as long as it runs.
    virtual Work work(model::FieldId button) = 0;
    // Whether the service cycle is doing the work that pressing `button` asks for right now:
    // what that work raises belongs to the press.
    virtual bool busyWith(model::FieldId button) const = 0;
    // Why the work of the last press of `button` was dropped.
    virtual std::string dropReason(model::FieldId button) const = 0;

    // Whether the operator can reach the field: it and all its holders are visible, and each
    // page on the way is one its tab control shows.
    virtual bool reachable(model::FieldId field) const = 0;

    // The comparison of "Compare with file...", without changing anything.
    virtual FileComparison compareWithFile(std::string_view path) = 0;
    // Writes the support bundle for a case (one .tar.gz) to `path`; why it could not, if so.
    virtual std::optional<std::string> saveSupportBundle(std::string_view path) = 0;
};

// A result in words, for an operator.
std::string_view describe(OperatorActions::Result result);

} // namespace qcx::port
