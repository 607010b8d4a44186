/*
 * Builds the window's fields from layout declarations and changes them one property at a time,
 * telling the observer only when a value really changes. The constructor copies each declaration
 * into a Field, gives it the next id in declaration order and fills the name index, then lists
 * each tab page under its tab control. Setters go through assign, which compares before writing.
 * setText also stamps device values with the time last given to setReadingTime, and setDeviceLive
 * uses those stamps to mark values stale when readings stop.
 */
#include "model/field_model.h"

#include "model/field_layout.h"

#include <stdexcept>

namespace qcx::model {

namespace {

// Splits at every '\n' and keeps empty pieces, so "\nNo\nYes" gives "", "No", "Yes": a leading
// '\n' makes the blank first item. An empty string gives no items at all, not one blank item.
std::vector<std::string> splitItems(std::string_view items) {
    std::vector<std::string> out;
    if (items.empty()) {
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t end = items.find('\n', start);
        // When no '\n' is left, npos as the length takes the rest of the string.
        out.emplace_back(items.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

// Background of a field declared without a colour of its own; the panel (the connection lamp)
// starts red.
Color startColor(FieldKind kind) {
    switch (kind) {
    case FieldKind::TextBox:
    case FieldKind::ComboBox:
    case FieldKind::ListBox:
        return colors::Window;
    case FieldKind::Panel:
        return colors::Red;
    default:
        return colors::Control;
    }
}

} // namespace

FieldModel::FieldModel() : FieldModel(fieldLayout()) {}

FieldModel::FieldModel(std::span<const FieldDeclaration> layout) {
    fields_.reserve(layout.size());
    for (const FieldDeclaration& decl : layout) {
        Field f;
        f.name = std::string(decl.name);
        f.kind = decl.kind;
        f.parent = std::string(decl.parent);
        f.text = std::string(decl.text);
        f.enabled = decl.enabled;
        f.visible = decl.visible;
        f.checked = decl.checked;
        f.backColor = decl.backColor.value_or(startColor(decl.kind));
        f.items = splitItems(decl.items);
        f.selectedIndex = decl.selectedIndex;
        f.caption = std::string(decl.caption);
        f.flags = decl.flags;
        f.cell = decl.cell;
        f.submitButton = std::string(decl.submitButton);
        // The id is the field's position in fields_, taken before the push_back. A repeated name
        // throws, so names and ids stay one to one.
        auto [it, inserted] = index_.emplace(f.name, static_cast<FieldId>(fields_.size()));
        if (!inserted) {
            throw std::logic_error("field declared twice: " + f.name);
        }
        fields_.push_back(std::move(f));
    }
    // Tab controls list the pages they hold, in declaration order.
    for (const Field& f : fields_) {
        // A page whose parent is missing or is not a tab control is listed under no control.
        if (f.kind == FieldKind::TabPage && !f.parent.empty()) {
            auto it = index_.find(f.parent);
            if (it != index_.end() && fields_[it->second].kind == FieldKind::TabControl) {
                fields_[it->second].items.push_back(f.name);
            }
        }
    }
    // One empty time per field, meaning never read.
    readAt_.resize(fields_.size());
}

FieldId FieldModel::id(std::string_view name) const {
    auto it = index_.find(name);
    if (it == index_.end()) {
        throw std::out_of_range("unknown window field: " + std::string(name));
    }
    return it->second;
}

bool FieldModel::contains(std::string_view name) const {
    return index_.find(name) != index_.end();
}

void FieldModel::changed(FieldId id) {
    if (observer_ != nullptr) {
        observer_->fieldChanged(id, fields_[id]);
    }
}

void FieldModel::setText(FieldId id, std::string_view text) {
    assign(id, &Field::text, text);
    noteReading(id);
}

// Only device-value fields get a time, and only while readings are live. A stale field becomes
// fresh here and gets its own notice, apart from the one for its text.
void FieldModel::noteReading(FieldId id) {
    Field& f = fields_[id];
    if (!live_ || (f.flags & flags::DeviceValue) == 0) {
        return;
    }
    readAt_[id] = now_;
    if (f.stale) {
        f.stale = false;
        f.lastReading.clear();
        changed(id);
    }
}

void FieldModel::setDeviceLive(bool live) {
    if (live == live_) {
        return;
    }
    live_ = live;
    if (live) {
        return; // each value stays stale until its own next reading
    }
    for (FieldId id = 0; id < fields_.size(); ++id) {
        Field& f = fields_[id];
        // Start texts such as "NA" were never read: nothing to mark.
        if ((f.flags & flags::DeviceValue) != 0 && !readAt_[id].empty() && !f.stale) {
            f.stale = true;
            f.lastReading = readAt_[id];
            changed(id);
        }
    }
}

void FieldModel::setHint(FieldId id, std::string_view hint) {
    assign(id, &Field::hint, hint);
}

void FieldModel::setTag(FieldId id, std::string_view tag) {
    assign(id, &Field::tag, tag);
}

void FieldModel::setEnabled(FieldId id, bool on) {
    assign(id, &Field::enabled, on);
}

void FieldModel::setVisible(FieldId id, bool on) {
    assign(id, &Field::visible, on);
}

void FieldModel::setChecked(FieldId id, bool on) {
    assign(id, &Field::checked, on);
}

void FieldModel::setBackColor(FieldId id, Color c) {
    assign(id, &Field::backColor, c);
}

void FieldModel::setItems(FieldId id, std::vector<std::string> items) {
    Field& f = fields_.at(id);
    if (f.items != items) {
        f.items = std::move(items);
        // A selection past the end of the new list is cleared to -1.
        if (f.selectedIndex >= static_cast<int>(f.items.size())) {
            f.selectedIndex = -1;
        }
        changed(id);
    }
}

void FieldModel::setSelectedIndex(FieldId id, int index) {
    Field& f = fields_.at(id);
    // Any index outside -1 to size-1 becomes -1, no selection.
    if (index < -1 || index >= static_cast<int>(f.items.size())) {
        index = -1;
    }
    if (f.selectedIndex != index) {
        f.selectedIndex = index;
        if (f.kind == FieldKind::ComboBox) {
            // A choice field's text follows its selected item; -1 empties it.
            f.text = index >= 0 ? f.items[static_cast<size_t>(index)] : std::string();
        }
        changed(id);
    }
}

void FieldModel::setProgress(FieldId id, int value) {
    assign(id, &Field::progress, value);
}

void FieldModel::setProgressMaximum(FieldId id, int maximum) {
    assign(id, &Field::progressMaximum, maximum);
}

void FieldModel::setProgressMarquee(FieldId id, bool marquee) {
    assign(id, &Field::progressMarquee, marquee);
}

void FieldModel::appendText(FieldId id, std::string_view text) {
    // Empty text changes nothing and sends no notice.
    if (text.empty()) {
        return;
    }
    fields_.at(id).text.append(text);
    changed(id);
}

} // namespace qcx::model
