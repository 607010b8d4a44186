/*
 * Carries out operator actions on the field model as far as the window would let them through.
 * Each action first checks the field's kind. It then checks that the field is reachable: shown,
 * with every holder shown and each tab page still listed by its tab control. Last, it checks that
 * neither the field nor any holder is disabled. Only then does it change the field or hand the
 * action to the binding pass or the buttons. A refused action leaves everything as it was and
 * returns the reason.
 */
#include "app/front_end_to_core.h"

#include "files/ini_comparison.h"

#include <algorithm>

namespace qcx::app {

using model::FieldKind;

FrontEndToCore::FileComparison FrontEndToCore::compareWithFile(std::string_view path) {
    // The table is built only when the comparison succeeded; on failure the caller gets ok false
    // and the message alone.
    const files::IniComparison comparison = ini_.compareConfigFile(path);
    FileComparison out;
    out.ok = comparison.result.ok();
    out.message = comparison.result.message;
    if (out.ok) {
        out.table = files::comparisonTable(comparison);
    }
    return out;
}

bool FrontEndToCore::reachable(model::FieldId field) const {
    const model::FieldModel& fields = fields_;
    const model::Field* f = &fields.get(field);
    // Walks up from the field through its holders to the top; a hidden field anywhere on the path
    // makes it unreachable.
    while (true) {
        if (!f->visible) {
            return false;
        }
        if (f->parent.empty()) {
            return true;
        }
        const model::Field& holder = fields.get(f->parent);
        // A visible tab page that its tab control does not list is not shown, as with the service
        // pages until the login appends them to the main tab control's items.
        if (f->kind == FieldKind::TabPage && holder.kind == FieldKind::TabControl &&
            std::find(holder.items.begin(), holder.items.end(), f->name) == holder.items.end()) {
            return false;
        }
        f = &holder;
    }
}

FrontEndToCore::Result FrontEndToCore::usable(model::FieldId field) const {
    if (!reachable(field)) {
        return Result::Unreachable;
    }
    // A disabled group disables everything it holds, as a window does.
    const model::FieldModel& fields = fields_;
    // Runs only once the field is known to be reachable; the first disabled field met on the way
    // up decides the result.
    for (const model::Field* f = &fields.get(field);; f = &fields.get(f->parent)) {
        if (!f->enabled) {
            return Result::Disabled;
        }
        if (f->parent.empty()) {
            return Result::Done;
        }
    }
}

FrontEndToCore::Result FrontEndToCore::typable(model::FieldId entry) const {
    const model::Field& f = fields_.get(entry);
    // A read-only text box counts as the wrong kind, not as disabled.
    if (f.kind != FieldKind::TextBox || (f.flags & model::flags::ReadOnly) != 0) {
        return Result::WrongKind;
    }
    return usable(entry);
}

FrontEndToCore::Result FrontEndToCore::type(model::FieldId entry, std::string_view text) {
    if (const Result r = typable(entry); r != Result::Done) {
        return r;
    }
    // Only sets the text; no value check is made here, unlike enter, which goes through the
    // binding pass.
    fields_.setText(entry, text);
    return Result::Done;
}

FrontEndToCore::Result FrontEndToCore::enter(model::FieldId entry, std::string_view text,
                                             std::string& why) {
    if (const Result r = typable(entry); r != Result::Done) {
        return r;
    }
    // An empty string from the binding pass means the value was taken; any other text is the
    // refusal, handed back through `why`.
    why = binding_.enterValue(entry, text);
    return why.empty() ? Result::Done : Result::Refused;
}

FrontEndToCore::Result FrontEndToCore::choose(model::FieldId field, int index) {
    const model::Field& f = fields_.get(field);
    if (f.kind != FieldKind::ComboBox && f.kind != FieldKind::ListBox &&
        f.kind != FieldKind::TabControl) {
        return Result::WrongKind;
    }
    if (const Result r = usable(field); r != Result::Done) {
        return r;
    }
    // The index is checked after usable, so a disabled list with a bad index reports Disabled.
    if (index < 0 || static_cast<size_t>(index) >= f.items.size()) {
        return Result::NoSuchItem;
    }
    fields_.setSelectedIndex(field, index);
    return Result::Done;
}

FrontEndToCore::Result FrontEndToCore::check(model::FieldId box, bool on) {
    if (fields_.get(box).kind != FieldKind::CheckBox) {
        return Result::WrongKind;
    }
    if (const Result r = usable(box); r != Result::Done) {
        return r;
    }
    fields_.setChecked(box, on);
    return Result::Done;
}

FrontEndToCore::Result FrontEndToCore::press(model::FieldId button) {
    const FieldKind kind = fields_.get(button).kind;
    if (kind != FieldKind::Button && kind != FieldKind::LinkLabel) {
        return Result::WrongKind;
    }
    if (const Result r = usable(button); r != Result::Done) {
        return r;
    }
    // A button with no action behind it reports NoHandler and is not pressed.
    if (!buttons_.acts(button)) {
        return Result::NoHandler;
    }
    buttons_.press(button);
    return Result::Done;
}

} // namespace qcx::app
