#pragma once

#include "app/pending_work.h"
#include "app/service_cycle.h"
#include "files/ini_comparison.h"
#include "model/field_model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qcx::app {

class ServiceCore;

// What an operator does in the window, field by field: the one path by which every front end
// (the window, the headless console) hands operator input to the core. Called on the core
// thread. An action on a field the operator could not reach (hidden, on a page that is not
// shown, or disabled) or of the wrong kind changes nothing and says why.
class FrontEndToCore {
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

    // Resolves the fields of the button table; an unknown name throws std::out_of_range.
    explicit FrontEndToCore(ServiceCore& core);

    // An entry field's whole text, as if typed.
    Result type(model::FieldId entry, std::string_view text);
    // An entry field's whole text as a finished value: refused, with the entry left as it was
    // and the reason in `why`, when the device would not take it (not a number, outside the
    // limits the device reported).
    Result enter(model::FieldId entry, std::string_view text, std::string& why);
    // An item of a choice field or a list box, or a page of a tab control, by index.
    Result choose(model::FieldId field, int index);
    Result check(model::FieldId box, bool on);
    // A button or a link.
    Result press(model::FieldId button);

    // The settings whose value in the configuration file at `path` differs from the device's,
    // without changing anything (the comparison of "Compare with file...").
    files::IniComparison compareWithFile(std::string_view path);

    // What became of the work that pressing a button asked of the service cycle.
    enum class Work {
        Done,     // done, or the press did all its work itself
        Pending,  // still to come
        Unserved, // a whole cycle passed without it (no device connected): taken back
        LinkLost, // done, but the connection to the device was lost on the way
        Dropped,  // not done: another device connected before it ran (see dropReason)
    };
    // After press(button) gave Done. A request left alone by a whole service cycle is taken
    // back, so that it does not run later unasked; the firmware update, which spans many
    // cycles and ends itself, is pending for as long as it runs.
    Work work(model::FieldId button);

    // Whether the service cycle is doing the work that pressing `button` asks for right now:
    // what that work raises belongs to the press.
    bool busyWith(model::FieldId button) const;
    // Why the work of the last press of `button` was dropped.
    std::string dropReason(model::FieldId button) const;

    // Whether the operator can reach the field: it and all its holders are visible, and each
    // page on the way is one its tab control shows.
    bool reachable(model::FieldId field) const;

    static std::string_view describe(Result result);

private:
    Result usable(model::FieldId field) const;
    Result typable(model::FieldId entry) const;

    struct PressHandler {
        std::function<void()> press;
        // The flag the press raises for the service cycle, which lowers it when done; none
        // for a button whose work is done when the press returns.
        std::function<bool&()> request;
        bool spansCycles = false;
        bool dropsLink = false;
        CycleWork work = CycleWork::None;
        std::function<uint64_t()> raises;
        std::function<uint64_t()> drops;
        std::function<const std::string&()> dropLine;
        uint64_t pressedAtCycle = 0;
        bool linkedAtPress = false;
        bool raisedBeforePress = false;
        uint64_t raisesAfterPress = 0;
        uint64_t dropsAtPress = 0;
    };

    ServiceCore& core_;
    model::FieldModel& fields_;
    files::IniConfig& ini_;
    std::unordered_map<model::FieldId, PressHandler> pressHandlers_;
};

} // namespace qcx::app
