/*
 * Builds the hints of the bound fields from the binding table. The constructor writes fixed hints
 * for choice rows, text rows and monitor values the remote interface reads, and keeps a NumberRow
 * for each number row. refresh() rebuilds a number row's hints only when its limits, or its
 * entry's text or colour, have changed since the last build. The entry hint runs the text through
 * params::entryToDevice to show the value it yields, or why it yields none.
 */
#include "app/field_hints.h"

#include "params/binding_table.h"
#include "params/display_text.h"
#include "params/value_codec.h"
#include "platform/number_readers.h"
#include "remote/parameter_names.h"

#include <string_view>

namespace qcx::app {

namespace {

// The unit a caption names in brackets ("Set Current [A]"); empty when it names none.
std::string unitOf(std::string_view caption) {
    // The last pair of brackets counts: "Set Current [A]" gives "A", while a caption whose last
    // ']' comes before its last '[' gives nothing.
    const size_t open = caption.rfind('[');
    const size_t close = caption.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {};
    }
    return std::string(caption.substr(open + 1, close - open - 1));
}

std::string remoteReadName(std::string_view field) {
    for (const remote::ReadName& n : remote::kReadNames) {
        if (n.field == field) {
            return std::string(n.name);
        }
    }
    return {};
}

std::string remoteWriteName(std::string_view field) {
    for (const remote::WriteName& n : remote::kWriteNames) {
        // Entries without a field are skipped, so a row with no entry name never matches one of
        // them.
        if (!n.field.empty() && n.field == field) {
            return std::string(n.name);
        }
    }
    return {};
}

std::string remoteLine(const std::string& name) {
    return name.empty() ? std::string() : "Remote name: " + name;
}

// Empty lines are dropped and the rest are joined by line breaks, so a missing part leaves no
// blank line.
std::string joinLines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            out += out.empty() ? line : "\n" + line;
        }
    }
    return out;
}

// The raw limit bits are read as a float or an integer according to the limit's type, then scaled
// by the row's factor into the unit the field shows.
double limitValue(uint32_t bits, const params::sParLimits& limits, double factor) {
    return limits.type == params::kLimitTypeFloat ? params::limitAsFloat(bits) * factor
                                                  : params::limitAsInteger(bits) * factor;
}

} // namespace

FieldHints::FieldHints(model::FieldModel& fields, const params::LimitStore& limits,
                       const platform::NumberFormat& nf)
    : fields_(fields), limits_(limits), nf_(nf) {
    for (const params::BindingRow& row : params::bindingTable()) {
        const model::FieldId display = fields.id(row.display);
        // A row without an entry uses its display field as the entry, and build() takes this as
        // the sign to write a single hint.
        const model::FieldId entry = row.entry.empty() ? display : fields.id(row.entry);
        if (row.kind == params::RowKind::Number) {
            std::string unit = unitOf(fields.get(display).caption);
            if (unit.empty()) {
                unit = unitOf(fields.get(entry).caption);
            }
            NumberRow number{};
            number.display = display;
            number.entry = entry;
            number.parId = row.id;
            number.inst = row.inst;
            number.factor = row.factor;
            number.unit = std::move(unit);
            number.displayName = remoteReadName(row.display);
            number.entryName = remoteWriteName(row.entry);
            rows_.push_back(std::move(number));
            continue;
        }
        // Choice and text rows: what they mean never changes.
        fields.setHint(display, remoteLine(remoteReadName(row.display)));
        if (entry != display) {
            // Only text rows carry a length rule. A choice entry gets just its remote name, or an
            // empty hint when it has none.
            const std::string rule = row.kind == params::RowKind::Text
                                         ? "At most " +
                                               std::to_string(params::kDisplayTextMaxLength) +
                                               " characters that the device's display can show"
                                         : std::string();
            fields.setHint(entry, joinLines({rule, remoteLine(remoteWriteName(row.entry))}));
        }
    }
    // Monitor values outside the binding table that the remote interface answers.
    for (const remote::ReadName& n : remote::kReadNames) {
        // Names the model lacks are skipped, and a field that already got a hint above keeps it.
        if (fields.contains(n.field) && fields.get(n.field).hint.empty()) {
            fields.setHint(fields.id(n.field), remoteLine(std::string(n.name)));
        }
    }
}

void FieldHints::refresh() {
    // Looking limits up walks the store: only after it changed.
    const bool limitsChanged = limitsSeen_ != limits_.revision();
    limitsSeen_ = limits_.revision();
    for (NumberRow& row : rows_) {
        const params::sParLimits limits =
            limitsChanged ? limits_.PAR_LimitStoreGetLimit(row.parId, row.inst) : row.limits;
        const model::Field& entry = fields_.get(row.entry);
        // A row is rebuilt only when its limits, its entry's text or its entry's background colour
        // differ from what it was last built from. The built flag forces the first build.
        const bool same = row.built && limits.type == row.limits.type &&
                          limits.min == row.limits.min && limits.max == row.limits.max &&
                          entry.backColor == row.entryColor && entry.text == row.entryText;
        if (same) {
            continue;
        }
        row.limits = limits;
        row.entryText = entry.text;
        row.entryColor = entry.backColor;
        row.built = true;
        build(row);
    }
}

std::string FieldHints::entryLine(const NumberRow& row, const std::string& unit) const {
    if (row.entryText.empty()) {
        return {};
    }
    const params::sParLimits& limits = row.limits;
    const params::EntryResult sent = params::entryToDevice(row.entryText, row.factor, limits, nf_);
    if (sent.error == params::EntryError::TypeError) {
        // Without limits the write pass refuses every entry; the limit line says why.
        return platform::parseRegionalDouble(row.entryText, nf_)
                   ? std::string()
                   : "Pink: not a number; Write Config leaves this setting unchanged";
    }
    // When there is no value but the text still parses as a number, the conversion rejected it as
    // beyond the device's range. Otherwise the text is not a number.
    if (!sent.value) {
        return platform::parseRegionalDouble(row.entryText, nf_)
                   ? "Pink: beyond what the device can take; Write Config leaves this setting "
                     "unchanged"
                   : "Pink: not a number; Write Config leaves this setting unchanged";
    }
    const bool isFloat = limits.type == params::kLimitTypeFloat;
    const std::string value =
        isFloat ? nf_.formatGeneral(sent.value->shownFloat) : nf_.formatGeneral(sent.value->shown);
    const std::string written = "will be written as " + value + unit;
    // Any colour but Invalid gets the plain line. The Invalid colour is the one this hint explains
    // as outside the limits.
    if (row.entryColor != model::colors::Invalid) {
        return "This entry " + written;
    }
    // The limit the value was clamped to, named as the field shows it: a negative factor turns
    // the device's maximum into the smallest value shown.
    std::string clamp;
    // A value equal to a limit is taken as clamped. With factor -2, a result equal to the device
    // maximum is shown as the smallest value, so the hint says minimum.
    if (sent.value->bits == limits.max || sent.value->bits == limits.min) {
        const bool deviceMax = sent.value->bits == limits.max;
        clamp = deviceMax == (row.factor >= 0) ? " (clamped to the maximum)"
                                               : " (clamped to the minimum)";
    }
    return "Pink: outside the device's limits; " + written + clamp;
}

void FieldHints::build(NumberRow& row) {
    const params::sParLimits& limits = row.limits;
    const std::string unit = row.unit.empty() ? std::string() : " " + row.unit;
    std::string limitLine;
    if (limits.type == params::kLimitTypeNone) {
        limitLine = "Limits: not read from the device yet";
    } else {
        double low = limitValue(limits.min, limits, row.factor);
        double high = limitValue(limits.max, limits, row.factor);
        // With factor -1 and device limits 0 to 10, the scaled range is 0 to -10, which is shown
        // as -10 to 0.
        if (low > high) {
            std::swap(low, high); // a negative factor turns the range round
        }
        limitLine = "Limits read from the device: " + nf_.formatGeneral(low) + " to " +
                    nf_.formatGeneral(high) + unit;
    }
    fields_.setHint(row.display, joinLines({limitLine, remoteLine(row.displayName)}));
    if (row.entry == row.display) {
        return;
    }
    // The entry hint leads with what Write Config makes of the text, then gives the limits, then
    // the remote name.
    const std::string why = entryLine(row, unit);
    fields_.setHint(row.entry, joinLines({why, limitLine, remoteLine(row.entryName)}));
}

} // namespace qcx::app
